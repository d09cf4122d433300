/*
 * Checks timeTicks, which turns a UTC millisecond range and an axis width into labelled tick
 * positions plus a caption. A parameter table pins the exact texts and caption for ranges from
 * under a second to decades, in several locales. A sweep test checks, over many spans and widths,
 * that ticks lie inside the range, ascend, and keep the gap between neighbouring labels. Both
 * tests measure text with the same fixed-width charWidth, so the expected steps depend only on
 * label length and not on any font.
 */
#include "chart/time_ticks.h"

#include "telemetry/value_text.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>

using namespace tuvrak;

namespace {
// Pixels that must stay free between two neighbouring labels; passed to timeTicks and reused by
// the overlap check below.
constexpr int Gap = 8;

// Seven pixels a character, as a small sans font gives for digits.
int charWidth(const QString& text)
{
    // A five-character "09:20" measures 35 px, a date such as "8/19/2015" 63 px.
    return int(text.size()) * 7;
}

qint64 utcMs(const char* iso)
{
    // The trailing Z makes the parsed time UTC, so results do not depend on the machine's time
    // zone.
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

// One table row: name becomes the test name, from and to are ISO times, width is the axis in
// pixels, locale picks the date order, and texts lists every expected label in order.
struct TickCase {
    const char* name;
    const char* from;
    const char* to;
    int width;
    const char* locale;
    const char* caption;
    std::vector<const char*> texts;
};

class TimeTickTable : public ::testing::TestWithParam<TickCase> { };

TEST_P(TimeTickTable, StepAndTextsFollowTheRange)
{
    const TickCase& c = GetParam();
    const TimeTicks ticks =
        timeTicks(utcMs(c.from), utcMs(c.to), c.width, Gap, charWidth, ValueText(QLocale(c.locale)));
    EXPECT_EQ(ticks.caption.toStdString(), c.caption);
    std::vector<std::string> texts;
    for (const TimeTick& tick : ticks.ticks)
        texts.push_back(tick.text.toStdString());
    // Comparing whole vectors checks the count and order of the ticks as well as each text.
    EXPECT_EQ(texts, std::vector<std::string>(c.texts.begin(), c.texts.end()));
}

// With 600 px over ten minutes a minute is 60 px, and two 35 px labels need 35 + 8 = 43 px, so
// one-minute steps fit. On 100 px a minute is 10 px: the five-minute step gives 50 px and fits,
// where two minutes (20 px) would not.
INSTANTIATE_TEST_SUITE_P(
    Ranges, TimeTickTable,
    ::testing::Values(
        // A pass: minutes, the date in the caption in the locale's order.
        TickCase{"MinutesEnglish",
                 "2015-08-19T09:20:00Z",
                 "2015-08-19T09:30:00Z",
                 600,
                 "en_US",
                 "8/19/2015 UTC",
                 {"09:20", "09:21", "09:22", "09:23", "09:24", "09:25", "09:26", "09:27", "09:28", "09:29", "09:30"}},
        TickCase{"FewerMinutesOnANarrowAxis",
                 "2015-08-19T09:20:00Z",
                 "2015-08-19T09:30:00Z",
                 100,
                 "de_DE",
                 "19.08.2015 UTC",
                 {"09:20", "09:25", "09:30"}},
        TickCase{"Seconds",
                 "2015-08-19T09:20:00Z",
                 "2015-08-19T09:20:30Z",
                 600,
                 "de_DE",
                 "19.08.2015 UTC",
                 {"09:20:00", "09:20:05", "09:20:10", "09:20:15", "09:20:20", "09:20:25", "09:20:30"}},
        // Hours across midnight: the new day's date stands at its midnight.
        TickCase{"HoursAcrossMidnight",
                 "2015-08-19T20:00:00Z",
                 "2015-08-20T04:00:00Z",
                 600,
                 "de_DE",
                 "19.08.2015 UTC",
                 {"20:00", "21:00", "22:00", "23:00", "20.08.2015", "01:00", "02:00", "03:00", "04:00"}},
        // Starting just before midnight: the caption names the day of the first tick.
        TickCase{"FirstTickAfterMidnight",
                 "2015-08-18T23:58:00Z",
                 "2015-08-19T00:30:00Z",
                 600,
                 "en_US",
                 "8/19/2015 UTC",
                 {"8/19/2015", "00:05", "00:10", "00:15", "00:20", "00:25", "00:30"}},
        TickCase{"DaysAndNoons",
                 "2015-08-19T00:00:00Z",
                 "2015-08-22T00:00:00Z",
                 600,
                 "en_US",
                 "8/19/2015 UTC",
                 {"8/19/2015", "12:00", "8/20/2015", "12:00", "8/21/2015", "12:00", "8/22/2015"}},
        // Dates from the 1st of each month, the caption without a date.
        TickCase{"Days",
                 "2015-08-10T00:00:00Z",
                 "2015-10-10T00:00:00Z",
                 600,
                 "de_DE",
                 "UTC",
                 {"11.08.2015", "21.08.2015", "01.09.2015", "11.09.2015", "21.09.2015", "01.10.2015"}},
        // Months without their day, in each locale's order.
        TickCase{"MonthsGerman",
                 "2015-01-10T00:00:00Z",
                 "2017-01-10T00:00:00Z",
                 600,
                 "de_DE",
                 "UTC",
                 {"04.2015", "07.2015", "10.2015", "01.2016", "04.2016", "07.2016", "10.2016", "01.2017"}},
        TickCase{"MonthsEnglish",
                 "2015-01-10T00:00:00Z",
                 "2016-01-10T00:00:00Z",
                 600,
                 "en_US",
                 "UTC",
                 {"3/2015", "5/2015", "7/2015", "9/2015", "11/2015", "1/2016"}},
        TickCase{"MonthsSwedish",
                 "2015-01-10T00:00:00Z",
                 "2017-01-10T00:00:00Z",
                 600,
                 "sv_SE",
                 "UTC",
                 {"2015-04", "2015-07", "2015-10", "2016-01", "2016-04", "2016-07", "2016-10", "2017-01"}},
        TickCase{"MonthsCroatian",
                 "2015-01-10T00:00:00Z",
                 "2015-07-10T00:00:00Z",
                 600,
                 "hr_HR",
                 "UTC",
                 {"02. 2015.", "03. 2015.", "04. 2015.", "05. 2015.", "06. 2015.", "07. 2015."}},
        TickCase{"Years",
                 "1990-01-10T00:00:00Z",
                 "2020-01-10T00:00:00Z",
                 600,
                 "de_DE",
                 "UTC",
                 {"1992", "1994", "1996", "1998", "2000", "2002", "2004", "2006", "2008", "2010", "2012", "2014",
                  "2016", "2018", "2020"}},
        // No round time inside: nothing to label, and nothing for an empty range.
        TickCase{"BelowASecond", "2015-08-19T09:20:00.200Z", "2015-08-19T09:20:00.700Z", 600, "de_DE", "UTC", {}},
        TickCase{"Empty", "2015-08-19T09:20:00Z", "2015-08-19T09:20:00Z", 600, "de_DE", "UTC", {}}),
    [](const auto& p) { return std::string(p.param.name); });

// Whatever the range and width: ticks inside it, in order, and no two labels closer than the gap.
TEST(TimeTicks, LabelsNeverOverlapFromSecondsToCenturies)
{
    const ValueText texts(QLocale("en_US"));
    // The start lies off any whole second, so no tick falls on the range's start by chance.
    const qint64 start = utcMs("2015-08-19T09:20:13.456Z");
    // Spans grow by 1.37 from five seconds to just under 2e12 ms, about 63 years. That gives 63
    // spans, each tried at three widths.
    for (double span = 5'000; span < 2e12; span *= 1.37) {
        for (const int width : {120, 500, 1000}) {
            const qint64 end = start + qint64(span);
            const TimeTicks ticks = timeTicks(start, end, width, Gap, charWidth, texts);
            // ASSERT stops the whole test at the first span without ticks, because the checks
            // below need at least one.
            ASSERT_FALSE(ticks.ticks.empty()) << span << " ms over " << width;
            EXPECT_TRUE(ticks.caption.endsWith(QStringLiteral("UTC")));
            // Maps milliseconds to pixels as if the range filled the width linearly.
            const double pixelsPerMs = width / span;
            for (size_t i = 0; i < ticks.ticks.size(); ++i) {
                EXPECT_GE(ticks.ticks[i].ms, start);
                EXPECT_LE(ticks.ticks[i].ms, end);
                if (i == 0)
                    continue;
                // A negative distance, from ticks out of order, also fails the check below.
                const double room = double(ticks.ticks[i].ms - ticks.ticks[i - 1].ms) * pixelsPerMs;
                // Each label is taken as centred on its tick, so two neighbours need half of each
                // width plus Gap; "09:20" next to "09:25" needs 35 + 8 = 43 px.
                const double need = (charWidth(ticks.ticks[i].text) + charWidth(ticks.ticks[i - 1].text)) / 2.0 + Gap;
                EXPECT_GE(room, need) << span << " ms over " << width << " at " << ticks.ticks[i].text.toStdString();
            }
        }
    }
}

}  // namespace
