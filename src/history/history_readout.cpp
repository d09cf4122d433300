#include "history/history_readout.h"

#include "chart/time_ticks.h"
#include "history/history_texts.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace tuvrak {

namespace {
const QString Separator = QStringLiteral("   ");

// "Batt bus voltage 7.85 V"; a range "7.80 - 8.04" in place of the value text.
QString channelValueText(int channel, const QString& value)
{
    QString text = channelCaption(channel).trimmed() + QLatin1Char(' ') + value;
    if (!channelUnit(channel).isEmpty())
        text += QLatin1Char(' ') + channelUnit(channel);
    return text;
}
}  // namespace

QString utcTimeText(qint64 ms, const ValueText& texts, bool milliseconds)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    return texts.date(at.date()) + QLatin1Char(' ')
           + at.time().toString(milliseconds ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

QString durationText(qint64 ms)
{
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
    if (const std::optional<double>& value = sample.values[static_cast<size_t>(channel)])
        text += Separator + channelValueText(channel, texts.channelText(channel, *value));
    if (!sample.stations.isEmpty())
        text += Separator + sample.stations.join(QStringLiteral(", "));
    return text;
}

QString columnReadout(qint64 firstMs, qint64 lastMs, double min, double max, int frames, int channel,
                      const ValueText& texts)
{
    return utcTimeText(firstMs, texts) + QStringLiteral(" - ") + utcTimeText(lastMs, texts) + QLatin1Char(' ')
           + utcName() + Separator
           + channelValueText(channel, texts.channelText(channel, min) + QStringLiteral(" - ")
                                           + texts.channelText(channel, max))
           + Separator + historytext::framesInColumn(frames);
}

}  // namespace tuvrak
