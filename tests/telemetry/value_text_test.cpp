/*
 * Checks ValueText's locale handling, first on worked values per locale and then on rules that
 * must hold in every locale Qt knows. Parameterized rows give each locale's expected two-decimal
 * number, negative temperature, evening date-time and midnight date. The every-locale tests check
 * ASCII digits and minus, "." or "," as the only decimal separator, no zone or brackets, and
 * hours, minutes and seconds ending the time text. A last test pins unixToDate to UTC over the
 * unsigned 32-bit range.
 */
#include "telemetry/channels.h"
#include "telemetry/unix_date.h"
#include "telemetry/value_text.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
// 2015-08-19 21:20:05 and the midnight before it.
constexpr qint64 Evening = 0x55D44A40 + 12 * 3600 + 5;
// Subtracting 9 h 20 min (33600 s) from the 09:20 UTC base lands on 00:00:00 of the same day, for
// which the rows expect the date alone.
constexpr qint64 Midnight = 0x55D44A40 - 9 * 3600 - 20 * 60;

// One row per locale; name becomes the test's suffix through the instantiation's name generator.
struct LocaleCase {
    const char* name;
    QLocale locale;
    const char* decimal;  // 12345.678: no group separator; "." unless the locale's separator is ","
    const char* negative;  // TemperatureCalibration(-1): ASCII "-" and digits
    const char* dateTime;  // the locale's order and separators, ASCII digits, no zone
    // The text expected for Midnight: only the date, in the same form as the date part of
    // dateTime.
    const char* midnight;
};

class ValueTextLocales : public ::testing::TestWithParam<LocaleCase> { };

TEST_P(ValueTextLocales, FormatsWorkedValues)
{
    const LocaleCase& c = GetParam();
    const ValueText texts(c.locale);
    // 12345.678 rounds to .68, and no row shows a group separator, so grouping stays off in every
    // locale.
    EXPECT_EQ(texts.fixed2(12345.678), QString::fromUtf8(c.decimal));
    EXPECT_EQ(texts.channelText(TemperatureChannel, TemperatureCalibration(-1)), QString::fromUtf8(c.negative));
    // The counter channel gives a whole number with ASCII "-" whatever the locale's own minus
    // sign.
    EXPECT_EQ(texts.channelText(CounterChannel, -1234), QStringLiteral("-1234"));
    EXPECT_EQ(texts.channelText(TimeChannel, Evening), QString::fromUtf8(c.dateTime));
    EXPECT_EQ(texts.channelText(TimeChannel, Midnight), QString::fromUtf8(c.midnight));
    // An invalid QDateTime gives an empty text rather than a placeholder.
    EXPECT_EQ(texts.dateTime(QDateTime()), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Locales, ValueTextLocales,
    ::testing::Values(
        LocaleCase{"en_US", QLocale("en_US"), "12345.68", "-277.92", "8/19/2015 9:20:05 PM", "8/19/2015"},
        LocaleCase{"de_DE", QLocale("de_DE"), "12345,68", "-277,92", "19.08.2015 21:20:05", "19.08.2015"},
        // The zone went with its brackets, commas and spaces.
        LocaleCase{"es_ES", QLocale("es_ES"), "12345,68", "-277,92", "19/8/2015 21:20:05", "19/8/2015"},
        LocaleCase{"hr_HR", QLocale("hr_HR"), "12345,68", "-277,92", "19. 08. 2015. 21:20:05", "19. 08. 2015."},
        LocaleCase{"zh_HK", QLocale("zh_HK"), "12345.68", "-277.92", "19/8/2015 下午9:20:05", "19/8/2015"},
        LocaleCase{"zh_TW", QLocale("zh_TW"), "12345.68", "-277.92", "2015/8/19 下午9:20:05", "2015/8/19"},
        LocaleCase{"be_BY", QLocale("be_BY"), "12345,68", "-277,92", "19.08.2015 21:20:05", "19.08.2015"},
        LocaleCase{"sq_AL", QLocale("sq_AL"), "12345,68", "-277,92", "19.8.2015 9:20:05 E PASDITES", "19.8.2015"},
        // The locale's own words around the time stay.
        LocaleCase{"bg_BG", QLocale("bg_BG"), "12345,68", "-277,92", "19.08.2015 г. 21:20:05 ч.", "19.08.2015 г."},
        LocaleCase{"nds_DE", QLocale("nds_DE"), "12345,68", "-277,92", "19.08.2015 Klock 21.20:05", "19.08.2015"},
        LocaleCase{"ko_KR", QLocale("ko_KR"), "12345.68", "-277.92", "2015. 8. 19. 오후 9시 20분 5초", "2015. 8. 19."},
        LocaleCase{"fi_FI", QLocale("fi_FI"), "12345,68", "-277,92", "19.8.2015 21.20.05", "19.8.2015"},
        // U+2212 or a direction mark as the locale's minus sign, "٫" as its decimal separator,
        // Arabic-Indic, Bengali or Chakma (beyond 16 bits) digits: ASCII in the texts.
        LocaleCase{"sv_SE", QLocale("sv_SE"), "12345,68", "-277,92", "2015-08-19 21:20:05", "2015-08-19"},
        LocaleCase{"nb_NO", QLocale("nb_NO"), "12345,68", "-277,92", "19.08.2015 21:20:05", "19.08.2015"},
        LocaleCase{"he_IL", QLocale("he_IL"), "12345.68", "-277.92", "19.8.2015 21:20:05", "19.8.2015"},
        LocaleCase{"ar_EG", QLocale("ar_EG"), "12345.68", "-277.92", "19\u200F/8\u200F/2015 9:20:05 م",
                   "19\u200F/8\u200F/2015"},
        LocaleCase{"fa_IR", QLocale("fa_IR"), "12345.68", "-277.92", "2015/8/19 21:20:05", "2015/8/19"},
        LocaleCase{"bn_BD", QLocale("bn_BD"), "12345.68", "-277.92", "19/8/2015 9:20:05 PM", "19/8/2015"},
        LocaleCase{"ccp_BD", QLocale("ccp_BD"), "12345.68", "-277.92", "19/8/2015 9:20:05 PM", "19/8/2015"}),
    [](const auto& p) { return std::string(p.param.name); });

// Works on UCS-4 code points so that digits beyond 16 bits, such as Chakma's, are seen whole and
// not as surrogate halves; any digit above '9' counts as non-ASCII.
bool hasNonAsciiDigit(const QString& text)
{
    const QList<uint> codePoints = text.toUcs4();
    return std::any_of(codePoints.begin(), codePoints.end(),
                       [](uint c) { return QChar::isDigit(char32_t(c)) && c > '9'; });
}

TEST(ValueTextEveryLocale, DateTimeIsClockTimeWithoutZoneInAsciiDigits)
{
    // Both ASCII and fullwidth round and square brackets are rejected, as a zone name could come
    // wrapped in either.
    static const QRegularExpression brackets(QStringLiteral("[()\\[\\]\uFF08\uFF09\uFF3B\uFF3D]"));
    static const QRegularExpression number(QStringLiteral("[0-9]+"));
    // With every criterion set to Any, the loop visits each locale Qt knows.
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString text = ValueText(locale).channelText(TimeChannel, Evening);
        SCOPED_TRACE(locale.name().toStdString() + ": " + text.toStdString());
        EXPECT_FALSE(text.contains(brackets));
        EXPECT_FALSE(text.contains(QLatin1String("UTC")));
        EXPECT_FALSE(hasNonAsciiDigit(text));
        // Hours, minutes and seconds, in this order, end the text's numbers.
        QStringList numbers;
        for (const auto& match : number.globalMatch(text))
            numbers.append(match.captured());
        // An ASSERT ends the whole test here, not only this locale's iteration.
        ASSERT_GE(numbers.size(), 3);
        // Counting from the end lets the date come first in any order; for de_DE, "19.08.2015
        // 21:20:05" gives 19, 08, 2015, 21, 20, 05, and the last three read 21, 20, 5.
        const int hour = numbers[numbers.size() - 3].toInt();
        // Locales with a 12-hour clock show 9 for 21.
        EXPECT_TRUE(hour == 21 || hour == 9);
        EXPECT_EQ(numbers[numbers.size() - 2].toInt(), 20);
        EXPECT_EQ(numbers.back().toInt(), 5);
        // Punctuation may end an abbreviation ("P. M.", "ч."), never follow a number or a space.
        const QList<uint> codePoints = text.toUcs4();
        const auto last = char32_t(codePoints.back());
        // At least three numbers were found, so the text has at least three characters and size()
        // - 2 is a valid index.
        const auto beforeLast = char32_t(codePoints[codePoints.size() - 2]);
        // A trailing punctuation mark must close an abbreviation such as "ч.", so the character
        // before it must be a letter or mark; otherwise the text must end in a letter, number or
        // mark.
        if (QChar::isPunct(last))
            EXPECT_TRUE(QChar::isLetter(beforeLast) || QChar::isMark(beforeLast));
        else
            EXPECT_TRUE(QChar::isLetterOrNumber(last) || QChar::isMark(last));
    }
}

TEST(ValueTextEveryLocale, NumbersAreAsciiWithDotOrComma)
{
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        SCOPED_TRACE(locale.name().toStdString());
        const ValueText texts(locale);
        // -1234.567 rounds to -1234.57, and only the decimal separator depends on the locale.
        const QString expected = locale.decimalPoint() == QLatin1String(",") ? "-1234,57" : "-1234.57";
        EXPECT_EQ(texts.fixed2(-1234.567), expected);
        char fast[ValueText::Fixed2MaxBytes];
        // writeFixed2 returns the end of what it wrote, so its length is end - fast.
        const char* end = texts.writeFixed2(fast, -1234.567);
        EXPECT_EQ(QString::fromUtf8(fast, end - fast), expected);
        EXPECT_EQ(texts.whole(-1234), QLatin1String("-1234"));
    }
}

TEST(unixToDate, IsUtcWithoutShiftAndCoversUnsigned32Bit)
{
    EXPECT_EQ(unixToDate(0x55D44A40), QDateTime(QDate(2015, 8, 19), QTime(9, 20), QTimeZone::utc()));
    // 0xFFFFFFFF, the largest unsigned 32-bit value, must land in 2106 and not before 1970, so
    // values above the signed range are not read as negative.
    EXPECT_EQ(unixToDate(0xFFFFFFFFll), QDateTime(QDate(2106, 2, 7), QTime(6, 28, 15), QTimeZone::utc()));
}
}  // namespace
