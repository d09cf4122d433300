/*
 * Builds the texts the history shows for times, pass lengths and crosshair read-outs. utcTimeText
 * and durationText format single values. historyReadout describes one sample through the columns
 * under the crosshair, and columnReadout describes those columns alone. Both join their parts with
 * ReadoutSeparator, and both write channel values through channelValueText so that caption and
 * unit read the same in each.
 */
#include "history/history_readout.h"

#include "chart/time_ticks.h"
#include "history/history_texts.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace tuvrak {

namespace {
// "Batt bus voltage 7.85 V"; a range "7.80 - 8.04" in place of the value text.
QString channelValueText(int channel, const QString& value)
{
    // The unit is added only when the channel has one, so a unitless channel reads as caption and
    // value alone, as in "cmd counter 42".
    QString text = channelCaption(channel).trimmed() + QLatin1Char(' ') + value;
    if (!channelUnit(channel).isEmpty())
        text += QLatin1Char(' ') + channelUnit(channel);
    return text;
}
}  // namespace

QString utcTimeText(qint64 ms, const ValueText& texts, bool milliseconds)
{
    // The time is converted in UTC, so the time of day does not shift with the machine's zone;
    // only the date goes through the locale's form in texts.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    return texts.date(at.date()) + QLatin1Char(' ')
        + at.time().toString(milliseconds ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

QString durationText(qint64 ms)
{
    // Negative lengths count as zero. For 3723000 ms this gives 3723 s and "2:03"; that is an hour
    // or more, so the minutes are padded to "02:03" behind the hours, giving "1:02:03". For 462000
    // ms it gives "7:42", with the minutes unpadded.
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    QString minutesAndSeconds =
        QStringLiteral("%1:%2").arg(seconds / 60 % 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (seconds < 3600)
        return minutesAndSeconds;
    return QStringLiteral("%1:%2").arg(seconds / 3600).arg(minutesAndSeconds.rightJustified(5, QLatin1Char('0')));
}

QString historyReadout(const ArchiveSample& sample, const std::vector<CrosshairColumn>& columns, const ValueText& texts)
{
    // The first part is always the sample's time to the millisecond, even when no channel has a
    // value.
    QStringList parts{utcTimeText(sample.timeMs, texts, true) + QLatin1Char(' ') + utcName()};
    for (const auto& [channel, column] : columns) {
        // Values are indexed by channel number. A column whose channel the sample lacks adds no
        // part at all.
        const std::optional<double>& value = sample.values[static_cast<size_t>(channel)];
        if (!value)
            continue;
        QString text = channelValueText(channel, texts.channelText(channel, *value));
        // A range is appended only when the column exists, holds more than one frame and its
        // values actually differ.
        if (column && column->frames > 1 && column->max > column->min)
            text += QStringLiteral(" (%1 - %2)")
                        .arg(texts.channelText(channel, column->min), texts.channelText(channel, column->max));
        parts << text;
    }
    if (!sample.stations.isEmpty())
        parts << sample.stations.join(QStringLiteral(", "));
    return parts.join(QLatin1String(ReadoutSeparator));
}

QString columnReadout(const std::vector<CrosshairColumn>& columns, const ValueText& texts)
{
    // Merges every column holding frames into one span: the earliest first time, the latest last
    // time and the largest frame count of any column, not their sum.
    std::optional<TimeColumn> span;
    QStringList values;
    for (const auto& [channel, column] : columns) {
        if (!column || column->frames <= 0)
            continue;
        // The first column with frames seeds the span, so the min and max below are no-ops for it.
        if (!span)
            span = column;
        span->firstMs = std::min(span->firstMs, column->firstMs);
        span->lastMs = std::max(span->lastMs, column->lastMs);
        span->frames = std::max(span->frames, column->frames);
        const QString low = texts.channelText(channel, column->min);
        // A column whose min equals its max shows a single value rather than a range.
        values << channelValueText(
            channel,
            column->max > column->min ? low + QStringLiteral(" - ") + texts.channelText(channel, column->max) : low);
    }
    if (!span)
        return {};
    QStringList parts;
    // A single instant is shown to the millisecond. A span shows both ends to the second.
    if (span->firstMs == span->lastMs)
        parts << utcTimeText(span->firstMs, texts, true) + QLatin1Char(' ') + utcName();
    else
        parts << utcTimeText(span->firstMs, texts) + QStringLiteral(" - ") + utcTimeText(span->lastMs, texts)
                + QLatin1Char(' ') + utcName();
    parts << values;
    // The frame count is shown only for more than one frame.
    if (span->frames > 1)
        parts << historytext::framesInColumn(span->frames);
    return parts.join(QLatin1String(ReadoutSeparator));
}

}  // namespace tuvrak
