/*
 * Tests the value-axis helpers. It covers zooming a range around a clamped anchor within a finest
 * and widest span, panning by a fixed amount, and choosing tick steps: whole steps for counts, and
 * a step of room at each end for the counter channel.
 */
#include "chart/value_view.h"
#include "telemetry/channels.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tuvrak;

TEST(ValueView, ZoomKeepsTheAnchorInItsPlaceUpThePlot)
{
    struct Case {
        ValueRange view;
        double anchor;
        double factor;
        ValueRange zoomed;
    };
    // Each end moves toward the anchor by the factor. For {-20, 30} the anchor 40 is held at 30,
    // so the bottom becomes 30 + (-20 - 30) × 0.5 = 5 and the top stays 30.
    for (const Case& c : {
             Case{{0, 10}, 5, 0.5, {2.5, 7.5}},  // around the middle
             Case{{0, 10}, 0, 0.5, {0, 5}},  // the bottom stays the bottom
             Case{{0, 10}, 10, 2, {-10, 10}},  // zooming out around the top
             Case{{7.2, 7.6}, 7.3, 0.5, {7.25, 7.45}},
             Case{{-20, 30}, 40, 0.5, {5, 30}},  // an anchor beyond the range is held at its end
         }) {
        const ValueRange zoomed = zoomValueRange(c.view, c.anchor, c.factor);
        EXPECT_NEAR(zoomed.min, c.zoomed.min, 1e-9) << c.view.min << ".." << c.view.max << " x" << c.factor;
        EXPECT_NEAR(zoomed.max, c.zoomed.max, 1e-9) << c.view.min << ".." << c.view.max << " x" << c.factor;
    }
}

TEST(ValueView, ZoomStopsAtTheFinestAndWidestSpan)
{
    ValueRange view{7, 8};
    // Two hundred halvings would shrink the span of 1 far below the floor, so the result shows
    // where zooming stops. The two hundred doublings below likewise pass the 1e12 ceiling.
    for (int step = 0; step < 200; ++step)
        view = zoomValueRange(view, 7.5, 0.5);
    EXPECT_NEAR(view.max - view.min, 7.5e-6, 1e-9) << "a millionth of the values' size";
    EXPECT_LE(view.min, 7.5);
    EXPECT_GE(view.max, 7.5);
    for (int step = 0; step < 200; ++step)
        view = zoomValueRange(view, 7.5, 2);
    EXPECT_DOUBLE_EQ(view.max - view.min, 1e12);
    // Nothing becomes of an empty range or a factor that is no number.
    EXPECT_DOUBLE_EQ(zoomValueRange({3, 3}, 3, 0.5).max, 3);
    EXPECT_DOUBLE_EQ(zoomValueRange({0, 1}, 0.5, std::nan("")).max, 1);
}

TEST(ValueView, PanMovesBothEnds)
{
    // The shift is in value units, not a fraction of the span: a fraction of the span 2 would have
    // moved {-1, 1} by 0.5.
    const ValueRange moved = panValueRange({-1, 1}, 0.25);
    EXPECT_DOUBLE_EQ(moved.min, -0.75);
    EXPECT_DOUBLE_EQ(moved.max, 1.25);
    EXPECT_DOUBLE_EQ(panValueRange({-1, 1}, INFINITY).max, 1);
}

TEST(ValueView, TicksOfAChosenRangeAreNiceAndWholeForACount)
{
    const ValueAxis volts = ticksWithin({7.23, 7.61}, 6, false);
    EXPECT_DOUBLE_EQ(volts.step, 0.1);
    EXPECT_LE(volts.low, 7.23);
    EXPECT_GE(volts.high, 7.61);
    // With true the step is whole and the ends round outward to whole numbers, 41 and 43 around
    // 41.2..42.7.
    const ValueAxis counts = ticksWithin({41.2, 42.7}, 6, true);
    EXPECT_DOUBLE_EQ(counts.step, 1);
    EXPECT_DOUBLE_EQ(counts.low, 41);
    EXPECT_DOUBLE_EQ(counts.high, 43);
}

TEST(ValueView, AChannelsAxisLeavesTheCounterRoomAndWholeTicks)
{
    // The counter's 25..29 gets a whole step of 1 and one step of room at each end, 24 and 30.
    const ValueAxis counts = channelValueAxis(CounterChannel, {25, 29}, 10);
    EXPECT_DOUBLE_EQ(counts.step, 1);
    EXPECT_DOUBLE_EQ(counts.low, 24) << "a line at 25 stays off the plot's border";
    EXPECT_DOUBLE_EQ(counts.high, 30);
    const ValueAxis volts = channelValueAxis(VoltageChannel, {7.98, 8.06}, 10);
    EXPECT_LT(volts.step, 1);
    EXPECT_LE(volts.low, 7.98);
    EXPECT_GE(volts.high, 8.06);
}
