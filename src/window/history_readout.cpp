/*
 * Formats times, durations and the chart's readout line as text. historyReadout puts the sample's
 * UTC time first, then the channel's caption, value and unit, then the stations, parted by three
 * spaces. A part with nothing to show is left out.
 */
#include "window/history_readout.h"

#include "chart/time_ticks.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace tuvrak {

namespace {
const QString Separator = QStringLiteral("   ");
}  // namespace

QString utcTimeText(qint64 ms, const ValueText& texts, bool milliseconds)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    return texts.date(at.date()) + QLatin1Char(' ')
           + at.time().toString(milliseconds ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

QString durationText(qint64 ms)
{
    // Negative durations count as zero and fractions of a second are dropped. For 3725000 ms: 3725
    // s gives "2:05", which is an hour or more, so the result is "1:02:05"; 125000 ms gives
    // "2:05".
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2").arg(seconds / 60 % 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (seconds < 3600)
        return minutesAndSeconds;
    return QStringLiteral("%1:%2").arg(seconds / 3600).arg(minutesAndSeconds.rightJustified(5, QLatin1Char('0')));
}

QString historyReadout(const ArchiveSample& sample, int channel, const ValueText& texts)
{
    QString text = utcTimeText(sample.timeMs, texts, true) + QLatin1Char(' ') + utcName();
    // Without a value for the channel, its caption and unit are skipped as well.
    if (const std::optional<double>& value = sample.values[static_cast<size_t>(channel)]) {
        text += Separator + channelCaption(channel).trimmed() + QLatin1Char(' ') + texts.channelText(channel, *value);
        if (!channelUnit(channel).isEmpty())
            text += QLatin1Char(' ') + channelUnit(channel);
    }
    if (!sample.stations.isEmpty())
        text += Separator + sample.stations.join(QStringLiteral(", "));
    return text;
}

}  // namespace tuvrak
