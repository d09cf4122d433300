#include "telemetry/value_text.h"

#include "decoding/field_readers.h"
#include "telemetry/channels.h"

#include <QRegularExpression>

#include <charconv>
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

// Below this magnitude value * 100 has a fractional part that a double holds exactly.
constexpr double FastFixed2Limit = 1e13;

// |value| * 100 rounded to a whole number, exact ties away from zero, as QLocale's 'f' rounds.
// The product is rounded once by the multiplication; fma recovers what that rounding lost, so the
// decision is taken on the exact decimal value.
quint64 roundedHundredths(double magnitude)
{
    const double product = magnitude * 100.0;
    const double lost = std::fma(magnitude, 100.0, -product);
    const double whole = std::floor(product);
    const double fraction = product - whole;
    bool up = fraction > 0.5;
    if (fraction == 0.5)
        up = lost >= 0.0;
    return static_cast<quint64>(whole) + (up ? 1 : 0);
}
}  // namespace

ValueText::ValueText(const QLocale& locale)
    : locale_(locale)
    , dateFormat_(withFullYear(locale.dateFormat(QLocale::ShortFormat)))
    , timeFormat_(withoutTimeZone(locale.timeFormat(QLocale::LongFormat)))
    , decimalPoint_(locale.decimalPoint().toUtf8())
    , minusSign_(locale.negativeSign().toUtf8())
{
    locale_.setNumberOptions(QLocale::OmitGroupSeparator);
}

QString ValueText::fixed2(double value) const
{
    return locale_.toString(value, 'f', 2);
}

void ValueText::appendFixed2(QByteArray& utf8, double value) const
{
    if (!std::isfinite(value) || std::fabs(value) >= FastFixed2Limit) {
        utf8.append(fixed2(value).toUtf8());
        return;
    }
    // QLocale keeps the sign of a negative value that rounds to 0.00, but not of -0.0.
    if (value < 0.0)
        utf8.append(minusSign_);
    const quint64 hundredths = roundedHundredths(std::fabs(value));
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, hundredths / 100).ptr;
    utf8.append(digits, end - digits);
    utf8.append(decimalPoint_);
    const auto cents = static_cast<char>(hundredths % 100);
    utf8.append(static_cast<char>('0' + cents / 10));
    utf8.append(static_cast<char>('0' + cents % 10));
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
