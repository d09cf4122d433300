#include "telemetry/value_text.h"

#include "telemetry/channels.h"
#include "telemetry/unix_date.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace tuvrak {

namespace {
// Qt's short date of many locales has a two-digit year; a telemetry archive spans decades.
QString withFullYear(QString format)
{
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// The date format without its day and the separator that parts the day from the rest: "M/d/yyyy"
// gives "M/yyyy", "dd. MM. yyyy." gives "MM. yyyy.", "yyyy-MM-dd" gives "yyyy-MM".
QString withoutDay(QString format)
{
    qsizetype day = 0;
    bool quoted = false;
    while (day < format.size() && (quoted || format[day] != QLatin1Char('d'))) {
        quoted = quoted != (format[day] == QLatin1Char('\''));
        ++day;
    }
    if (day == format.size())
        return format;
    qsizetype end = day;
    while (end < format.size() && format[end] == QLatin1Char('d'))
        ++end;
    qsizetype begin = day;
    if (day == 0) {
        while (end < format.size() && !format[end].isLetter())
            ++end;
    } else {
        while (begin > 0 && !format[begin - 1].isLetter())
            --begin;
    }
    return format.remove(begin, end - begin);
}

// Spaces, brackets and commas next to the zone name only frame it, so they go with it.
bool framesZone(QChar c)
{
    return c.isSpace() || QStringView(u"()[]\uFF08\uFF09\uFF3B\uFF3D,\u060C\u3001").contains(c);
}

// The long time format has the seconds, in the locale's order and separators, but also a time-zone
// name; the times here are clock times without a zone. Quoted text is the locale's own words and
// stays. CLDR's flexible day period "B", which Qt lacks and would print as a letter, becomes AM/PM.
QString clockTimeFormat(const QString& format)
{
    QString out;
    qsizetype kept = 0;  // out's first characters that came from quotes, never taken as the zone's frame
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'') || quoted) {
            quoted = quoted != (c == QLatin1Char('\''));
            out += c;
            kept = out.size();
            ++i;
        } else if (c == QLatin1Char('t')) {
            bool spaced = false;
            while (out.size() > kept && framesZone(out.back())) {
                spaced = spaced || out.back().isSpace();
                out.chop(1);
            }
            while (i < format.size() && (format[i] == QLatin1Char('t') || framesZone(format[i]))) {
                spaced = spaced || format[i].isSpace();
                ++i;
            }
            // A zone between two fields leaves one space to part them.
            if (spaced && !out.isEmpty() && i < format.size())
                out += QLatin1Char(' ');
        } else {
            out += c == QLatin1Char('B') ? QStringLiteral("AP") : QString(c);
            ++i;
        }
    }
    return out;
}

// Digits of any script as 0 to 9, as in the number texts; other characters stay.
QString withAsciiDigits(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (QChar::isDigit(c))
            out += QLatin1Char(static_cast<char>('0' + QChar::digitValue(c)));
        else
            out += QStringView(QChar::fromUcs4(c));
    }
    return out;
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
        pairs[2 * static_cast<size_t>(i)] = static_cast<char>('0' + i / 10);
        pairs[2 * static_cast<size_t>(i) + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

const char* twoDigits(quint64 value)
{
    return digitPairs.data() + 2 * value;
}

// Writes the digits of value backwards, ending at end. Four digits per division keep the chain of
// dependent divisions short for long numbers (times are ten digits).
template <typename Unsigned> void digitsBackwards(char* end, Unsigned value)
{
    while (value >= 10000) {
        const Unsigned four = value % 10000;
        value /= 10000;
        end -= 4;
        std::memcpy(end, twoDigits(four / 100), 2);
        std::memcpy(end + 2, twoDigits(four % 100), 2);
    }
    if (value >= 100) {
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
}

// Number of decimal digits of value, 1 for 0: bit width times log10(2) is the count or one more.
int digitCount(quint64 value)
{
    static constexpr std::array<quint64, 20> powersOfTen = [] {
        std::array<quint64, 20> powers{};
        quint64 power = 1;
        for (quint64& p : powers) {
            p = power;
            power *= 10;
        }
        return powers;
    }();
    const int guess = static_cast<int>((std::bit_width(value | 1) * 1233) >> 12);
    return guess + 1 - ((value | 1) < powersOfTen[static_cast<size_t>(guess)] ? 1 : 0);
}

// Digits of a whole number, written straight into place once their count is known (writing them
// elsewhere and copying them over stalls on reading back what was just stored). Most values fit
// 32 bits, whose divisions are cheaper.
char* writeWhole(char* out, quint64 whole)
{
    char* const end = out + digitCount(whole);
    if (whole <= std::numeric_limits<quint32>::max())
        digitsBackwards(end, static_cast<quint32>(whole));
    else
        digitsBackwards(end, whole);
    return end;
}

// The two digit characters of value (below 100) in the low bytes of the result, the first lowest.
quint32 digitPairBits(quint32 value)
{
    return qFromLittleEndian<quint16>(twoDigits(value));
}

// Whole numbers below 10,000, as most values are: all four digits made, the leading zeros shifted
// out. No branch on the count of digits, which varies from value to value within a column.
char* writeSmallWhole(char* out, quint32 whole)
{
    // 1 for each power of ten above whole, from the borrow of a subtraction (a comparison here
    // would be compiled to branches).
    const auto below = [whole](quint32 power) { return static_cast<int>((quint64(whole) - power) >> 63); };
    const int leadingZeros = below(1000) + below(100) + below(10);
    const quint32 digits = (digitPairBits(whole / 100) | digitPairBits(whole % 100) << 16) >> (8 * leadingZeros);
    qToLittleEndian(digits, out);
    return out + 4 - leadingZeros;
}

// writeFixed2 of a value below the fast limit, given as its bits.
inline char* writeFastFixed2(char* out, quint64 bits, int biasedExponent, char decimalPoint)
{
    // A CSV of millions of values spends most of its time here, so only fixed-size copies are
    // made (out has room for Fixed2MaxBytes), each followed by a step of the actual length. The
    // sign costs no branch either: values of both signs come in any order.
    // fixed2 keeps the sign of a negative value that rounds to 0.00, but not of -0.0.
    *out = '-';
    out += bits > SignBit ? 1 : 0;
    const quint64 hundredths = roundedHundredths(biasedExponent, bits & FractionMask);
    const quint64 whole = hundredths / 100;
    out = whole < 10000 ? writeSmallWhole(out, static_cast<quint32>(whole)) : writeWhole(out, whole);
    *out++ = decimalPoint;
    std::memcpy(out, twoDigits(hundredths % 100), 2);
    return out + 2;
}
}  // namespace

QChar numberDecimalPoint(const QLocale& locale)
{
    return locale.decimalPoint() == QLatin1String(",") ? QLatin1Char(',') : QLatin1Char('.');
}

QString decimalText(double value, int decimals, QChar decimalPoint)
{
    QString text = QString::number(value, 'f', decimals);
    if (decimalPoint != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalPoint);
    return text;
}

ValueText::ValueText(const QLocale& locale)
    : locale_(locale)
    , dateFormat_(withFullYear(locale.dateFormat(QLocale::ShortFormat)))
    , monthFormat_(withoutDay(dateFormat_))
    , timeFormat_(clockTimeFormat(locale.timeFormat(QLocale::LongFormat)))
    , decimalPoint_(numberDecimalPoint(locale).toLatin1())
{
}

QString ValueText::fixed2(double value) const
{
    return decimalText(value, 2, QLatin1Char(decimalPoint_));
}

char* ValueText::writeFixed2(char* out, double value) const
{
    const auto bits = std::bit_cast<quint64>(value);
    const auto biasedExponent = static_cast<int>((bits & ~SignBit) >> FractionBits);
    if (biasedExponent >= FastBiasedExponentLimit) [[unlikely]] {
        const QByteArray text = fixed2(value).toUtf8();
        return std::copy_n(text.constData(), std::min<qsizetype>(text.size(), Fixed2MaxBytes), out);
    }
    return writeFastFixed2(out, bits, biasedExponent, decimalPoint_);
}

char* ValueText::writeFixed2Fields(char* out, std::span<const double, ChannelCount> values, char separator) const
{
    for (const double value : values) {
        const auto bits = std::bit_cast<quint64>(value);
        const auto biasedExponent = static_cast<int>((bits & ~SignBit) >> FractionBits);
        out = biasedExponent < FastBiasedExponentLimit ? writeFastFixed2(out, bits, biasedExponent, decimalPoint_)
                                                       : writeFixed2(out, value);
        *out++ = separator;
    }
    return out;
}

QString ValueText::whole(double value) const
{
    return QString::number(static_cast<qlonglong>(std::llround(value)));
}

QString ValueText::dateTime(const QDateTime& utc) const
{
    if (!utc.isValid())
        return {};
    if (utc.time() == QTime(0, 0))
        return date(utc.date());
    return withAsciiDigits(locale_.toString(utc.date(), dateFormat_) + QLatin1Char(' ')
                           + locale_.toString(utc.time(), timeFormat_));
}

QString ValueText::date(const QDate& date) const
{
    return withAsciiDigits(locale_.toString(date, dateFormat_));
}

QString ValueText::month(const QDate& date) const
{
    return withAsciiDigits(locale_.toString(date, monthFormat_));
}

QString ValueText::channelText(int channel, double value) const
{
    switch (channel) {
    case TimeChannel: return dateTime(unixToDate(static_cast<qint64>(value)));
    case CounterChannel: return whole(value);
    default: return fixed2(value);
    }
}

}  // namespace tuvrak
