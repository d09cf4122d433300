#include "telemetry/value_text.h"

#include "decoding/field_readers.h"
#include "telemetry/channels.h"

#include <QRegularExpression>

#include <algorithm>
#include <bit>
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

constexpr int FractionBits = 52;
constexpr quint64 FractionMask = (quint64(1) << FractionBits) - 1;
constexpr quint64 SignBit = quint64(1) << 63;
// Values below 2^43 (about 8.8e12) take the fast way; their hundredths fit easily into 64 bits.
// Infinities and NaN, with the highest exponent, never do.
constexpr int FastBiasedExponentLimit = 1023 + 43;

// |value| * 100 rounded to a whole number, exact ties away from zero, as QLocale's 'f' rounds.
// Worked out on the double's own mantissa and exponent, so no decimal rounding error creeps in.
quint64 roundedHundredths(int biasedExponent, quint64 fraction)
{
    const quint64 mantissa = biasedExponent != 0 ? fraction | (quint64(1) << FractionBits) : fraction;
    // value = mantissa / 2^shift; below the fast limit the shift is always to the right.
    const int shift = 1075 - std::max(biasedExponent, 1);
    if (shift >= 64)
        return 0;
    const quint64 scaled = mantissa * 100;  // below 2^60, exact
    const quint64 half = quint64(1) << (shift - 1);
    return (scaled + half) >> shift;
}
}  // namespace

ValueText::ValueText(const QLocale& locale)
    : locale_(locale)
    , dateFormat_(withFullYear(locale.dateFormat(QLocale::ShortFormat)))
    , timeFormat_(withoutTimeZone(locale.timeFormat(QLocale::LongFormat)))
    , decimalPoint_(locale.decimalPoint().toUtf8())
    , minusSign_(locale.negativeSign().toUtf8())
    , asciiDigits_(locale.zeroDigit() == QLatin1String("0"))
{
    locale_.setNumberOptions(QLocale::OmitGroupSeparator);
}

QString ValueText::fixed2(double value) const
{
    return locale_.toString(value, 'f', 2);
}

char* ValueText::writeFixed2(char* out, double value) const
{
    const auto bits = std::bit_cast<quint64>(value);
    const auto biasedExponent = static_cast<int>((bits & ~SignBit) >> FractionBits);
    if (!asciiDigits_ || biasedExponent >= FastBiasedExponentLimit) {
        const QByteArray text = fixed2(value).toUtf8();
        return std::copy_n(text.constData(), std::min<qsizetype>(text.size(), Fixed2MaxBytes), out);
    }
    // QLocale keeps the sign of a negative value that rounds to 0.00, but not of -0.0.
    if (bits > SignBit)
        out = std::copy_n(minusSign_.constData(), minusSign_.size(), out);
    const quint64 hundredths = roundedHundredths(biasedExponent, bits & FractionMask);
    out = std::to_chars(out, out + 24, hundredths / 100).ptr;
    out = std::copy_n(decimalPoint_.constData(), decimalPoint_.size(), out);
    const auto cents = static_cast<int>(hundredths % 100);
    *out++ = static_cast<char>('0' + cents / 10);
    *out++ = static_cast<char>('0' + cents % 10);
    return out;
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
