/*
 * lineRuns groups framed columns into stretches a line joins, and valueRangeInView takes the min
 * and max over framed columns overlapping a view; both skip columns with no frames.
 */
#include "chart/time_columns.h"

#include <algorithm>

namespace tuvrak {

std::vector<std::vector<TimeColumn>> lineRuns(std::span<const TimeColumn> columns, qint64 passGapMs)
{
    std::vector<std::vector<TimeColumn>> runs;
    const TimeColumn* previous = nullptr;
    for (const TimeColumn& column : columns) {
        if (column.frames == 0)
            continue;
        // With passGapMs 1000, a column ending at 5000 and the next framed one starting at 6500
        // open a new run; 6000 would continue it.
        if (!previous || column.firstMs - previous->lastMs > passGapMs)
            runs.emplace_back();
        runs.back().push_back(column);
        previous = &column;
    }
    return runs;
}

std::optional<ValueRange> valueRangeInView(std::span<const TimeColumn> columns, TimeRange view)
{
    std::optional<ValueRange> range;
    for (const TimeColumn& column : columns) {
        if (column.frames == 0 || column.lastMs < view.fromMs || column.firstMs >= view.toMs)
            continue;
        if (!range)
            range = ValueRange{column.min, column.max};
        range->min = std::min(range->min, column.min);
        range->max = std::max(range->max, column.max);
    }
    return range;
}

}  // namespace tuvrak
