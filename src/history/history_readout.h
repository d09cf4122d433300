#pragma once

#include "archive/archive_reader.h"
#include "telemetry/value_text.h"

#include <QString>

namespace tuvrak {

// The locale's date and the time of day in UTC: "8/19/2015 09:48:07", with milliseconds
// "8/19/2015 09:48:07.123".
QString utcTimeText(qint64 ms, const ValueText& texts, bool milliseconds = false);

// "7:42" or "1:02:03": the length of a pass.
QString durationText(qint64 ms);

// What the history says about the frame under the pointer: its time, the channel's value and the
// stations that heard it, "8/19/2015 09:48:07.123 UTC   Batt bus voltage 8.02 V   north, south".
QString historyReadout(const ArchiveSample& sample, int channel, const ValueText& texts);

// What the history says about a pixel column too full to name one frame: its span, the channel's
// range and the frames, "8/19/2015 09:48:07 - 8/19/2015 10:12:41 UTC   Batt bus voltage 7.80 - 8.04 V   3120 frames".
QString columnReadout(qint64 firstMs, qint64 lastMs, double min, double max, int frames, int channel,
                      const ValueText& texts);

}  // namespace tuvrak
