#include "telemetry/value_text.h"

#include "telemetry/channels.h"
#include "telemetry/unix_date.h"

#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <array>
#include <cstring>
#include <limits>
#include <cmath>

namespace tuvrak {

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

constexpr std::array<char, 200> digitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

const char* twoDigits(quint64 value)
{
    return digitPairs.data() + 2 * value;
}

// Writes the digits of value backwards, ending at end; returns where they begin.
template <typename Unsigned>
char* digitsBackwards(char* end, Unsigned value)
{
    while (value >= 100) {
        end -= 2;
        std::memcpy(end, twoDigits(value % 100), 2);
        value /= 100;
    }
    if (value >= 10) {
        end -= 2;
        std::memcpy(end, twoDigits(value), 2);
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return end;
}

// Digits of a whole number, written into the middle of a scratch area so that one fixed-size copy
// moves them whatever their count. Most values fit 32 bits, whose divisions are cheaper.
char* writeWhole(char* out, quint64 whole)
{
    constexpr size_t MaxDigits = 24;
    std::array<char, 2 * MaxDigits> scratch;
    char* const digitsEnd = scratch.data() + MaxDigits;
    char* const begin = whole <= std::numeric_limits<quint32>::max()
                            ? digitsBackwards(digitsEnd, static_cast<quint32>(whole))
                            : digitsBackwards(digitsEnd, whole);
    std::memcpy(out, begin, MaxDigits);
    return out + (digitsEnd - begin);
}
}  // namespace

ValueText::ValueText(const QLocale& locale)
    : locale_(locale)
    , dateFormat_(withFullYear(locale.dateFormat(QLocale::ShortFormat)))
    , timeFormat_(withoutTimeZone(locale.timeFormat(QLocale::LongFormat)))
    , decimalPoint_(locale.decimalPoint().toUtf8())
    , minusSign_(locale.negativeSign().toUtf8())
    , fastTexts_(locale.zeroDigit() == QLatin1String("0") && decimalPoint_.fits() && minusSign_.fits())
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
    if (!fastTexts_ || biasedExponent >= FastBiasedExponentLimit) {
        const QByteArray text = fixed2(value).toUtf8();
        return std::copy_n(text.constData(), std::min<qsizetype>(text.size(), Fixed2MaxBytes), out);
    }
    // A CSV of millions of values spends most of its time here, so only fixed-size copies are
    // made (out has room for Fixed2MaxBytes), each followed by a step of the actual length.
    // QLocale keeps the sign of a negative value that rounds to 0.00, but not of -0.0.
    if (bits > SignBit)
        out = minusSign_.writeTo(out);
    const quint64 hundredths = roundedHundredths(biasedExponent, bits & FractionMask);
    out = writeWhole(out, hundredths / 100);
    out = decimalPoint_.writeTo(out);
    std::memcpy(out, twoDigits(hundredths % 100), 2);
    return out + 2;
}

ValueText::ShortText::ShortText(const QByteArray& text)
    : length(text.size())
{
    if (fits())
        std::copy_n(text.constData(), length, bytes.data());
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
        return dateTime(unixToDate(static_cast<qint64>(value)));
    case CounterChannel:
        return whole(value);
    default:
        return fixed2(value);
    }
}

}  // namespace tuvrak
