#pragma once

#include "chart/chart_mapping.h"
#include "chart/time_view.h"

#include <optional>
#include <span>
#include <vector>

namespace tuvrak {

// What one pixel column of a time range holds of one channel: the smallest and largest value of
// its frames and when the first and last of them were received; frames == 0: nothing there.
struct TimeColumn {
    double min = 0;
    double max = 0;
    int frames = 0;
    qint64 firstMs = 0;
    qint64 lastMs = 0;

    // Where the column's frames lie: between its first and last one.
    double middleMs() const { return (double(firstMs) + double(lastMs)) / 2; }
};

// The columns with frames, cut into the stretches a line joins: one ends where more than
// passGapMs lie between the last frame of a column and the first of the next one with frames.
std::vector<std::vector<TimeColumn>> lineRuns(std::span<const TimeColumn> columns, qint64 passGapMs);

// The values of the columns whose frames reach into the view; none when there are none.
std::optional<ValueRange> valueRangeInView(std::span<const TimeColumn> columns, TimeRange view);

}  // namespace tuvrak
