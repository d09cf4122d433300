#pragma once

#include "archive/archive_reader.h"
#include "chart/pane_stack.h"
#include "telemetry/value_text.h"

#include <QString>

#include <vector>

namespace tuvrak {

// The locale's date and the time of day in UTC: "8/19/2015 09:48:07", with milliseconds
// "8/19/2015 09:48:07.123".
QString utcTimeText(qint64 ms, const ValueText& texts, bool milliseconds = false);

// "7:42" or "1:02:03": the length of a pass.
QString durationText(qint64 ms);

// The parts of a read-out ("   " apart on one line), one per line beside the pointer.
inline constexpr auto ReadoutSeparator = "   ";

// What the crosshair says of the frame nearest in time: its time, the value of each channel in
// columns that the frame has, with its unit (and the column's min - max where the column holds more
// frames), and the stations that heard it:
// "8/19/2015 09:48:07.123 UTC   Batt bus voltage 8.02 V (7.80 - 8.04)   cmd counter 42   north, south".
QString historyReadout(const ArchiveSample& sample, const std::vector<CrosshairColumn>& columns,
                       const ValueText& texts);

// What the crosshair says of its columns alone (before their frame is read, or where they hold too
// many frames to read): their span, each channel's value or range and the frames,
// "8/19/2015 09:48:07 - 8/19/2015 10:12:41 UTC   Batt bus voltage 7.80 - 8.04 V   3120 frames".
// Empty where no column holds frames.
QString columnReadout(const std::vector<CrosshairColumn>& columns, const ValueText& texts);

}  // namespace tuvrak
