/*
 * Checks the text a history plot shows under its crosshair and over a span of columns, and the
 * nearest-frame lookup that feeds the crosshair. historyReadout joins one sample's time, each
 * channel's value and the sample's stations. It adds the column's range beside the voltage, but
 * not beside the temperature, whose column holds one frame of one value. columnReadout gives a
 * time span, each channel's range and a frame count instead. Numbers follow the given locale.
 */
#include "history/history_queries.h"
#include "history/history_readout.h"

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
constexpr qint64 T0 = 1439976000000;  // 2015-08-19 09:20:00 UTC

TEST(HistoryReadout, NamesTimeEveryValueAndStationsOrTheColumnsRanges)
{
    // A German locale, so the expected texts show the decimal comma and day.month.year dates, with
    // the time still given in UTC.
    const ValueText german(QLocale(QLocale::German, QLocale::Germany));
    // The sample lies 5.123 s after T0, so the readout carries milliseconds: 09:20:05.123.
    ArchiveSample sample{T0 + 5'123, {}, {}, {QStringLiteral("north"), QStringLiteral("south")}};
    sample.values[VoltageChannel] = 8.02;
    // Three decimals in, two out: -3.456 reads -3,46.
    sample.values[TemperatureChannel] = -3.456;
    const std::vector<CrosshairColumn> columns{
        {VoltageChannel, TimeColumn{7.8, 8.04, 12, T0, T0 + 9'000}},
        {TemperatureChannel, TimeColumn{-3.456, -3.456, 1, T0 + 5'123, T0 + 5'123}},
        {CounterChannel, std::nullopt}};
    // The counter is a field the frame's layout lacks: left out.
    EXPECT_EQ(historyReadout(sample, columns, german),
              QStringLiteral("19.08.2015 09:20:05.123 UTC   Batt bus voltage 8,02 V (7,80 - 8,04)   "
                             "OBC temperature -3,46 C   north, south"));
    // The span runs from the earliest column start, T0, to the latest end, T0 + 9 s, in whole
    // seconds. The count of 12 matches the voltage column, not the 13 of both columns added.
    EXPECT_EQ(columnReadout(columns, german),
              QStringLiteral("19.08.2015 09:20:00 - 19.08.2015 09:20:09 UTC   Batt bus voltage 7,80 - 8,04 V   "
                             "OBC temperature -3,46 C   12 frames"));
    // One column of one frame reads as a single time with milliseconds and a single value, with no
    // frame count.
    EXPECT_EQ(columnReadout({{TemperatureChannel, columns[1].column}}, german),
              QStringLiteral("19.08.2015 09:20:05.123 UTC   OBC temperature -3,46 C"));
    // Columns without data give an empty string, not a bare time.
    EXPECT_EQ(columnReadout({{CounterChannel, std::nullopt}}, german), QString());
    // Under an hour a duration reads minutes:seconds, so 462 s is 7:42. Past an hour, 3723 s reads
    // 1:02:03.
    EXPECT_EQ(durationText(462'000), QStringLiteral("7:42"));
    EXPECT_EQ(durationText(3'723'000), QStringLiteral("1:02:03"));
}

// The crosshair reads the time and stations of the frame nearest in time, and each channel from the
// nearest frame that has it: a voltage-only frame hides no temperature.
TEST(HistoryReadout, TheCrosshairReadsEachChannelFromTheNearestFrameThatHasIt)
{
    ArchiveSample full{T0, {}, {}, {QStringLiteral("north")}};
    full.values[VoltageChannel] = 8.0;
    full.values[TemperatureChannel] = 20.0;
    ArchiveSample voltageOnly{T0 + 4'000, {}, {}, {QStringLiteral("south")}};
    voltageOnly.values[VoltageChannel] = 7.5;
    // At T0 + 3 s the voltage-only frame, 1 s away, is nearer than the full one, 3 s away. It
    // therefore gives the time, the stations and the voltage, while the temperature comes from the
    // full frame.
    const std::optional<ArchiveSample> read = nearestSample({full, voltageOnly}, T0 + 3'000);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->timeMs, T0 + 4'000);
    EXPECT_EQ(read->stations, QStringList{QStringLiteral("south")});
    EXPECT_EQ(read->values[VoltageChannel], 7.5);
    EXPECT_EQ(read->values[TemperatureChannel], 20.0);
    // No frame has a counter, so that value stays empty.
    EXPECT_FALSE(read->values[CounterChannel]);
    // With no samples there is nothing to read.
    EXPECT_FALSE(nearestSample({}, T0));
}

}  // namespace
