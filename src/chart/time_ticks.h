#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace tuvrak {

class ValueText;

// The width in pixels that a text takes on the axis.
using TextWidth = std::function<int(const QString&)>;

struct TimeTick {
    qint64 ms;  // UTC milliseconds since 1970
    QString text;
};

// The ticks of a time axis and the caption that names the time scale (and the date, where the
// tick texts are times of day).
struct TimeTicks {
    std::vector<TimeTick> ticks;
    QString caption;
};

// The caption's name of the time scale: every time axis is in UTC.
inline QString utcName()
{
    return QStringLiteral("UTC");
}

// Ticks for [fromMs, toMs] drawn over width pixels: the finest calendar step (seconds, minutes,
// hours, days, months or years, in UTC) whose texts fit between their neighbours with gap pixels to
// spare. Steps fall on round times ("09:20", the 1st of a month, a January), so panning keeps
// them put. Times of day read "HH:mm" or "HH:mm:ss", a midnight among them its date; dates,
// months and the caption's date follow the locale's order in ASCII digits.
TimeTicks timeTicks(qint64 fromMs, qint64 toMs, int width, int gap, const TextWidth& textWidth, const ValueText& texts);

}  // namespace tuvrak
