/*
 * Checks PassOverlay, which lays several passes over one axis of seconds, each pass counted from
 * its own start, so they can be compared. Columns are set per pass index and channel after
 * construction, and only channels named at construction are kept. A column without frames draws
 * nothing; any other becomes a point at the middle of its frames' time, carrying its min and max.
 * The seconds axis spans the longest pass and any frame lying outside it, and each channel's value
 * range spans all passes. Static helpers refuse sets that cannot be overlaid and name a pass.
 */
#include "history/pass_overlay.h"

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
constexpr qint64 T0 = 1439976000000;  // 2015-08-19 09:20:00 UTC

// Builds a pass that ends the given number of seconds after its start.
ArchivePass pass(qint64 id, const char* station, qint64 startMs, qint64 seconds)
{
    return {id, QLatin1String(station), startMs, startMs + seconds * 1000, 10, {}, {}};
}

// A column of one frame at atMs.
TimeColumn frameAt(qint64 atMs, double value)
{
    return {value, value, 1, atMs, atMs};
}
}  // namespace

TEST(PassOverlay, LinesBeginAtTheirPassesStart)
{
    const qint64 later = T0 + 86'400'000;
    // Only voltage and counter are asked for, and the second pass starts a full day after the
    // first.
    PassOverlay overlay({pass(1, "north", T0, 600), pass(2, "south", later, 300)}, {VoltageChannel, CounterChannel});
    // The third column has a frame count of zero, so it gives no point.
    overlay.setColumns(0, VoltageChannel, {frameAt(T0, 7.5), frameAt(T0 + 60'000, 7.6), {0, 0, 0, 0, 0}});
    overlay.setColumns(1, VoltageChannel,
                       {frameAt(later + 30'000, 7.1), {7.2, 7.4, 3, later + 90'000, later + 110'000}});
    overlay.setColumns(1, TemperatureChannel, {frameAt(later, 20)});  // not asked for: left out

    const std::vector<OverlayPoint>& first = overlay.points(0, VoltageChannel);
    ASSERT_EQ(first.size(), 2u) << "columns without frames draw nothing";
    EXPECT_DOUBLE_EQ(first[0].seconds, 0);
    EXPECT_DOUBLE_EQ(first[1].seconds, 60);
    const std::vector<OverlayPoint>& second = overlay.points(1, VoltageChannel);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_DOUBLE_EQ(second[0].seconds, 30) << "a day later, aligned at its own start";
    EXPECT_DOUBLE_EQ(second[1].seconds, 100) << "a column stands at its frames' middle";
    EXPECT_DOUBLE_EQ(second[1].min, 7.2);
    EXPECT_DOUBLE_EQ(second[1].max, 7.4);
    EXPECT_TRUE(overlay.points(1, TemperatureChannel).empty());
    // A pass index past the list gives no points rather than failing.
    EXPECT_TRUE(overlay.points(5, VoltageChannel).empty());

    // Passes of different lengths: the axis reaches over the longest, values over all.
    EXPECT_DOUBLE_EQ(overlay.seconds().min, 0);
    // 600 s is the first pass's length; the second, only 300 s long, reaches less far.
    EXPECT_DOUBLE_EQ(overlay.seconds().max, 600);
    ASSERT_TRUE(overlay.values(VoltageChannel));
    // The minimum, 7.1, comes from the second pass and the maximum, 7.6, from the first: the range
    // spans every pass.
    EXPECT_DOUBLE_EQ(overlay.values(VoltageChannel)->min, 7.1);
    EXPECT_DOUBLE_EQ(overlay.values(VoltageChannel)->max, 7.6);
    EXPECT_FALSE(overlay.values(CounterChannel)) << "no pass had a counter";

    // A frame another station heard first stands before its pass's start, and the axis reaches it.
    overlay.setColumns(1, CounterChannel, {frameAt(later - 4'000, 12), frameAt(later + 700'000, 13)});
    EXPECT_DOUBLE_EQ(overlay.seconds().min, -4);
    EXPECT_DOUBLE_EQ(overlay.seconds().max, 700);
}

TEST(PassOverlay, RefusesTooFewPassesAndPassesWithoutTimes)
{
    // Two passes with times give an empty refusal, meaning the overlay can be built.
    EXPECT_EQ(PassOverlay::refusal({pass(1, "north", T0, 600), pass(2, "south", T0, 300)}), QString());
    EXPECT_EQ(PassOverlay::refusal({pass(1, "north", T0, 600)}), QStringLiteral("Pick two or more passes to compare"));
    // A start and end of -1 mark a pass without times, and the message names its station.
    EXPECT_EQ(
        PassOverlay::refusal({pass(1, "north", T0, 600), ArchivePass{2, QStringLiteral("south"), -1, -1, 3, {}, {}}}),
        QStringLiteral("A pass of south has no times (a log without stamps): it cannot be laid over others"));
}

TEST(PassOverlay, NamesAPassByStationAndStart)
{
    // The start shows in the locale's date order, with a 24-hour time in UTC.
    EXPECT_EQ(
        PassOverlay::passName(pass(1, "north", T0, 600), ValueText(QLocale(QLocale::English, QLocale::UnitedStates))),
        QStringLiteral("north 8/19/2015 09:20:00 UTC"));
}
