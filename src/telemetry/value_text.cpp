#include "telemetry/value_text.h"

#include "decoding/field_readers.h"
#include "telemetry/channels.h"

#include <QRegularExpression>

#include <cmath>

namespace {
// Qt's short date of many locales has a two-digit year; a telemetry archive spans decades.
QString withFullYear(QString format)
{
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// The long time format carries seconds but also a time-zone name; the times here are UTC-less clock times.
QString withoutTimeZone(QString format)
{
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    return format.replace(zone, QString()).trimmed();
}
}  // namespace

ValueText::ValueText(const QLocale& locale)
    : locale_(locale)
    , dateFormat_(withFullYear(locale.dateFormat(QLocale::ShortFormat)))
    , timeFormat_(withoutTimeZone(locale.timeFormat(QLocale::LongFormat)))
{
    locale_.setNumberOptions(QLocale::OmitGroupSeparator);
}

QString ValueText::fixed2(double value) const
{
    return locale_.toString(value, 'f', 2);
}

QString ValueText::whole(double value) const
{
    return locale_.toString(static_cast<qlonglong>(std::llround(value)));
}

QString ValueText::dateTime(const QDateTime& utc) const
{
    if (!utc.isValid())
        return {};
    const QString date = locale_.toString(utc.date(), dateFormat_);
    if (utc.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale_.toString(utc.time(), timeFormat_);
}

QString ValueText::channelText(int channel, double value) const
{
    switch (channel) {
    case TimeChannel:
        return dateTime(UnixToDate(static_cast<qint64>(value)));
    case CounterChannel:
        return whole(value);
    default:
        return fixed2(value);
    }
}
