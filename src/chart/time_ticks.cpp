#include "chart/time_ticks.h"

#include "telemetry/value_text.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <optional>

namespace tuvrak {

namespace {
enum class Unit { Second, Minute, Hour, Day, Month, Year };

struct Step {
    Unit unit;
    int count;
};

constexpr qint64 SecondMs = 1000;
constexpr qint64 MinuteMs = 60 * SecondMs;
constexpr qint64 HourMs = 60 * MinuteMs;
constexpr qint64 DayMs = 24 * HourMs;

// Steps that divide the next larger unit, so ticks stay on round times; days run from the 1st of
// each month.
constexpr std::array Steps = {
    Step{Unit::Second, 1},  Step{Unit::Second, 2},  Step{Unit::Second, 5},  Step{Unit::Second, 10},
    Step{Unit::Second, 15}, Step{Unit::Second, 30}, Step{Unit::Minute, 1},  Step{Unit::Minute, 2},
    Step{Unit::Minute, 5},  Step{Unit::Minute, 10}, Step{Unit::Minute, 15}, Step{Unit::Minute, 30},
    Step{Unit::Hour, 1},    Step{Unit::Hour, 2},    Step{Unit::Hour, 3},    Step{Unit::Hour, 6},
    Step{Unit::Hour, 12},   Step{Unit::Day, 1},     Step{Unit::Day, 2},     Step{Unit::Day, 5},
    Step{Unit::Day, 10},    Step{Unit::Day, 15},    Step{Unit::Month, 1},   Step{Unit::Month, 2},
    Step{Unit::Month, 3},   Step{Unit::Month, 6},   Step{Unit::Year, 1},    Step{Unit::Year, 2},
    Step{Unit::Year, 5},    Step{Unit::Year, 10},   Step{Unit::Year, 20},   Step{Unit::Year, 50},
    Step{Unit::Year, 100},  Step{Unit::Year, 200},  Step{Unit::Year, 500},  Step{Unit::Year, 1000},
};

// The step's length; months and years on average, enough to estimate how many ticks it makes.
double nominalMs(Step step)
{
    switch (step.unit) {
    case Unit::Second: return double(step.count) * SecondMs;
    case Unit::Minute: return double(step.count) * MinuteMs;
    case Unit::Hour: return double(step.count) * HourMs;
    case Unit::Day: return double(step.count) * DayMs;
    case Unit::Month: return step.count * 30.436875 * DayMs;
    case Unit::Year: return step.count * 365.2425 * DayMs;
    }
    return 1;
}

bool showsTimeOfDay(Unit unit)
{
    return unit == Unit::Second || unit == Unit::Minute || unit == Unit::Hour;
}

QDateTime utcAt(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

qint64 msAt(QDate date)
{
    return QDateTime(date, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
}

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// Days 1, 1 + count, ... of a month, leaving out a day too close to the next month's 1st.
bool isDayTick(QDate date, int count)
{
    return (date.day() - 1) % count == 0 && (count == 1 || date.day() + count <= date.daysInMonth() + 1);
}

// The tick times of a step within [fromMs, toMs].
std::vector<qint64> tickTimes(Step step, qint64 fromMs, qint64 toMs)
{
    std::vector<qint64> times;
    if (showsTimeOfDay(step.unit)) {
        const qint64 stepMs = static_cast<qint64>(nominalMs(step));
        for (qint64 t = -floorDiv(-fromMs, stepMs) * stepMs; t <= toMs; t += stepMs)
            times.push_back(t);
        return times;
    }
    const QDate first = utcAt(fromMs).date();
    if (step.unit == Unit::Day) {
        for (QDate d = first; msAt(d) <= toMs; d = d.addDays(1)) {
            if (msAt(d) >= fromMs && isDayTick(d, step.count))
                times.push_back(msAt(d));
        }
        return times;
    }
    const int months = step.unit == Unit::Month ? step.count : 12 * step.count;
    // Month number counted from year 0, so a step of years falls on multiples of its count.
    const int firstIndex = first.year() * 12 + first.month() - 1;
    for (int index = firstIndex / months * months;; index += months) {
        const qint64 t = msAt(QDate(index / 12, index % 12 + 1, 1));
        if (t > toMs)
            break;
        if (t >= fromMs)
            times.push_back(t);
    }
    return times;
}

QString tickText(Step step, qint64 ms, const ValueText& texts)
{
    const QDateTime at = utcAt(ms);
    switch (step.unit) {
    case Unit::Second:
    case Unit::Minute:
    case Unit::Hour:
        if (at.time() == QTime(0, 0))
            return texts.date(at.date());
        return at.time().toString(step.unit == Unit::Second ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    case Unit::Day: return texts.date(at.date());
    case Unit::Month: return texts.month(at.date());
    case Unit::Year: return QString::number(at.date().year());
    }
    return {};
}
}  // namespace

TimeTicks timeTicks(qint64 fromMs, qint64 toMs, int width, int gap, const TextWidth& textWidth, const ValueText& texts)
{
    TimeTicks result;
    result.caption = utcName();
    if (toMs <= fromMs || width <= 0)
        return result;
    const double pixelsPerMs = double(width) / double(toMs - fromMs);
    std::optional<TimeTicks> single;  // a step with one tick, if no step fits two
    for (const Step step : Steps) {
        // A step that would crowd the axis even with labels as wide as the first is not made.
        const double spacing = nominalMs(step) * pixelsPerMs;
        const int firstWidth = textWidth(tickText(step, fromMs, texts));
        if (spacing < 0.7 * (firstWidth + gap))
            continue;
        const std::vector<qint64> times = tickTimes(step, fromMs, toMs);
        std::vector<TimeTick> ticks;
        ticks.reserve(times.size());
        std::vector<int> widths;
        bool fits = true;
        for (const qint64 t : times) {
            ticks.push_back({t, tickText(step, t, texts)});
            widths.push_back(textWidth(ticks.back().text));
            const size_t n = ticks.size();
            if (n > 1 && double(t - ticks[n - 2].ms) * pixelsPerMs < (widths[n - 2] + widths[n - 1]) / 2.0 + gap) {
                fits = false;
                break;
            }
        }
        if (!fits || ticks.empty())
            continue;
        TimeTicks made{std::move(ticks), utcName()};
        // The date of the first tick, so the caption never names the day before the one the axis starts with.
        if (showsTimeOfDay(step.unit))
            made.caption = texts.date(utcAt(made.ticks.front().ms).date()) + QLatin1Char(' ') + utcName();
        if (made.ticks.size() >= 2)
            return made;
        if (!single)
            single = std::move(made);
    }
    return single ? *single : result;
}

}  // namespace tuvrak
