#pragma once

#include "chart/chart_mapping.h"
#include "chart/time_view.h"
#include "telemetry/time_column.h"

#include <optional>
#include <span>
#include <vector>

namespace tuvrak {

// The columns with frames, cut into the stretches a line joins: one ends where more than
// passGapMs lie between the last frame of a column and the first of the next one with frames.
std::vector<std::vector<TimeColumn>> lineRuns(std::span<const TimeColumn> columns, qint64 passGapMs);

// The values of the columns whose frames reach into the view; none when there are none.
std::optional<ValueRange> valueRangeInView(std::span<const TimeColumn> columns, TimeRange view);

}  // namespace tuvrak
