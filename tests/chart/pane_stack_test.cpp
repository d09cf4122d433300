#include "chart/pane_stack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace tuvrak {
void PrintTo(const TimeRange& range, std::ostream* out)
{
    *out << "[" << range.fromMs << ", " << range.toMs << ")";
}
}  // namespace tuvrak

using namespace tuvrak;

namespace {
constexpr qint64 Minute = 60'000;
constexpr qint64 PassGap = 10 * Minute;
const TimeRange Day{0, 24 * 60 * Minute};
const TimeRange AllOfDay = withRoom(Day);
const PaneMetrics Metrics{12, 30, 50, 10, 6};

// One column a minute from startMinute on, each with one frame of the given value.
std::vector<TimeColumn> minuteColumns(int startMinute, std::vector<double> values)
{
    std::vector<TimeColumn> columns;
    for (size_t i = 0; i < values.size(); ++i) {
        const qint64 at = (startMinute + qint64(i)) * Minute;
        columns.push_back({values[i], values[i], 1, at, at});
    }
    return columns;
}

PaneStack threePanes()
{
    PaneStack stack(PassGap);
    stack.setChannels({1, 2, 3});
    stack.setArea(QRect(0, 0, 1060, 400), Metrics);
    stack.setExtent(Day);
    return stack;
}

TEST(PaneStack, PanesShareTheHeightAndTheTimeAxisBelowThem)
{
    const PaneStack stack = threePanes();
    // 400 - 30 axis - 2 gaps of 6 = 358 for three panes: 119 each, 12 of them the title.
    for (int pane = 0; pane < 3; ++pane) {
        EXPECT_EQ(stack.titleRect(pane), QRect(50, pane * 125, 1000, 12)) << pane;
        EXPECT_EQ(stack.plotRect(pane), QRect(50, pane * 125 + 12, 1000, 107)) << pane;
        EXPECT_EQ(stack.paneAt(QPoint(10, pane * 125 + 5)), pane) << "the value axis belongs to its pane";
    }
    EXPECT_EQ(stack.timeAxisRect(), QRect(50, 369, 1000, 30));
    EXPECT_EQ(stack.columnCount(), 1000);
    EXPECT_EQ(stack.paneAt(QPoint(500, 121)), -1) << "between panes";
    EXPECT_EQ(stack.paneAt(QPoint(500, 380)), -1) << "on the time axis";

    PaneStack one(PassGap);
    one.setChannels({2});
    one.setArea(QRect(0, 0, 1060, 400), Metrics);
    EXPECT_EQ(one.plotRect(0), QRect(50, 12, 1000, 358));
}

TEST(PaneStack, ZoomPanAndShowAllMoveEveryPaneTogether)
{
    PaneStack stack = threePanes();
    EXPECT_TRUE(stack.showsAll());
    EXPECT_EQ(stack.view(), AllOfDay);

    // The time under the pointer stays under it, whichever pane the wheel turns in.
    const double x = 300;
    const double before = stack.timeScale().ms(x);
    stack.zoomAt(x, 2);
    EXPECT_FALSE(stack.showsAll());
    EXPECT_NEAR(double(stack.view().span()), 0.64 * double(AllOfDay.span()), 1);
    EXPECT_NEAR(stack.timeScale().ms(x), before, 1);

    // Dragging 100 pixels to the right brings 100 pixels' worth of earlier time into view.
    const TimeRange zoomed = stack.view();
    const double msPerPixel = stack.timeScale().msPerPixel();
    stack.startDrag(600);
    stack.dragTo(700);
    EXPECT_TRUE(stack.dragging());
    EXPECT_NEAR(double(stack.view().fromMs), double(zoomed.fromMs) - 100 * msPerPixel, 1);
    EXPECT_EQ(stack.view().span(), zoomed.span());
    // ...but not past the room before the first sample.
    stack.dragTo(100'000);
    EXPECT_EQ(stack.view().fromMs, AllOfDay.fromMs);
    stack.endDrag();

    // Zooming out never shows more than everything, and everything is "all" again.
    stack.zoomAt(x, -20);
    EXPECT_TRUE(stack.showsAll());

    stack.showRange({60 * Minute, 70 * Minute});
    EXPECT_EQ(stack.view(), (TimeRange{60 * Minute, 70 * Minute}));
    stack.showAll();
    EXPECT_EQ(stack.view(), AllOfDay);
}

// All frames show as a picked pass does: with room on either side, none on the plot's border.
TEST(PaneStack, ShowAllLeavesRoomAroundTheFrames)
{
    struct Case {
        TimeRange extent;
        TimeRange all;
    };
    for (const Case& c :
         {Case{Day, {-72 * Minute, Day.toMs + 72 * Minute}}, Case{{0, 10 * Minute}, {-30'000, 10 * Minute + 30'000}},
          Case{{0, 10'000}, {-RoomMs, 10'000 + RoomMs}}}) {
        PaneStack stack(PassGap);
        stack.setChannels({1});
        stack.setArea(QRect(0, 0, 1060, 400), Metrics);
        stack.setExtent(c.extent);
        EXPECT_EQ(stack.view(), c.all);
        EXPECT_GT(stack.timeScale().x(double(c.extent.fromMs)), stack.plotRect(0).left() + 2);
        EXPECT_LT(stack.timeScale().x(double(c.extent.toMs)), stack.plotRect(0).right() - 2);
        stack.zoomAt(500, -10);
        EXPECT_TRUE(stack.showsAll()) << "zooming out ends at all";
    }
}

// Following the newest frames keeps them in view as they come; zooming away ends it.
TEST(PaneStack, FollowingTheNewestGoingToADateAndBoxZoom)
{
    PaneStack stack = threePanes();
    EXPECT_FALSE(stack.followsNewest());
    stack.showRange({60 * Minute, 120 * Minute});
    stack.showNewest();
    EXPECT_TRUE(stack.followsNewest());
    EXPECT_EQ(stack.view(), (TimeRange{AllOfDay.toMs - 60 * Minute, AllOfDay.toMs}));
    stack.setExtent(TimeRange{0, Day.toMs + 30 * Minute});
    EXPECT_TRUE(stack.followsNewest()) << "moved along with the newest frames";
    EXPECT_EQ(stack.view().span(), 60 * Minute);
    stack.setExtent(TimeRange{0, Day.toMs + 31 * Minute});
    EXPECT_EQ(stack.view().toMs, withRoom(TimeRange{0, Day.toMs + 31 * Minute}).toMs);
    stack.zoomAt(100, 1);
    EXPECT_FALSE(stack.followsNewest()) << "zoomed away from them";

    // A date gone to stands in the middle, the span kept, within the bounds.
    stack.centreOn(12 * 60 * Minute);
    EXPECT_EQ(stack.view().fromMs + stack.view().span() / 2, 12 * 60 * Minute);
    stack.centreOn(-100 * Minute);
    EXPECT_EQ(stack.view().fromMs, withRoom(TimeRange{0, Day.toMs + 31 * Minute}).fromMs);

    // A box from pixel 250 to 150 (100 px at 1.5 min each in the whole of Day) zooms to its times.
    stack.showAll();
    const TimeScale before = stack.timeScale();
    stack.startBox(250);
    stack.boxTo(150);
    EXPECT_EQ(stack.box(), std::pair(250.0, 150.0));
    stack.endBox();
    EXPECT_FALSE(stack.box());
    EXPECT_NEAR(double(stack.view().fromMs), before.ms(150), 1);
    EXPECT_NEAR(double(stack.view().toMs), before.ms(250), 1);
    // A click is no box.
    const TimeRange boxed = stack.view();
    stack.startBox(300);
    stack.endBox();
    EXPECT_EQ(stack.view(), boxed);
}

TEST(PaneStack, ZoomStopsAtTheShortestSpan)
{
    PaneStack stack = threePanes();
    for (int i = 0; i < 200; ++i)
        stack.zoomAt(500, 3);
    EXPECT_EQ(stack.view().span(), MinVisibleSpanMs);
    // A pass of one frame shows with room around it.
    stack.showRange({5 * Minute, 5 * Minute + 1});
    EXPECT_EQ(stack.view().span(), MinVisibleSpanMs);
    EXPECT_LT(stack.view().fromMs, 5 * Minute);
    EXPECT_GT(stack.view().toMs, 5 * Minute);
}

TEST(PaneStack, EachValueAxisFitsItsOwnColumnsInView)
{
    PaneStack stack = threePanes();
    std::vector<TimeColumn> voltage = minuteColumns(0, {7.2, 7.3, 7.4});
    const std::vector<TimeColumn> later = minuteColumns(600, {9.9});
    voltage.insert(voltage.end(), later.begin(), later.end());
    stack.setColumns(1, voltage);
    stack.setColumns(2, minuteColumns(0, {-20, 30, 10}));
    // Channel 3 has nothing: the pane keeps a plain axis.
    stack.showRange({0, 10 * Minute});

    const ValueAxis volts = stack.valueAxis(0, 6);
    EXPECT_NEAR(volts.low, 7.2, 1e-9);
    EXPECT_NEAR(volts.high, 7.4, 1e-9) << "the 9.9 beyond the view does not count";
    const ValueAxis degrees = stack.valueAxis(1, 6);
    EXPECT_DOUBLE_EQ(degrees.low, -20);
    EXPECT_DOUBLE_EQ(degrees.high, 30);
    EXPECT_DOUBLE_EQ(stack.valueAxis(2, 6).low, 0);
    EXPECT_DOUBLE_EQ(stack.valueAxis(2, 6).high, 1);
    // A counter that stays at 42 still has whole-number ticks.
    stack.setColumns(3, minuteColumns(0, {42, 42, 42}));
    const ValueAxis counts = stack.valueAxis(2, 6);
    EXPECT_GE(counts.step, 1);
    EXPECT_LT(counts.low, 42);
    EXPECT_GT(counts.high, 42);

    stack.showAll();
    EXPECT_NEAR(stack.valueAxis(0, 6).high, 10, 1e-9);
}

// A value range the user chose stays through time zooms and new columns until it is made automatic.
TEST(PaneStack, AValueAxisZoomedOrMovedStaysUntilMadeAutomatic)
{
    PaneStack stack = threePanes();
    stack.setColumns(1, minuteColumns(0, {7.2, 7.3, 7.4}));
    stack.showRange({0, 10 * Minute});
    const QRect plot = stack.plotRect(0);  // rows 12 to 118
    EXPECT_EQ(stack.valueAxisAt(QPoint(10, 50)), 0);
    EXPECT_EQ(stack.valueAxisAt(QPoint(10, 5)), -1) << "beside the title";
    EXPECT_EQ(stack.valueAxisAt(QPoint(60, 50)), -1) << "on the plot";
    EXPECT_EQ(stack.valueAxisAt(QPoint(10, stack.plotRect(1).top() + 3)), 1);
    EXPECT_FALSE(stack.fixedValues(0));

    // The value under the pointer stays under it.
    const double y = plot.top() + 30;
    const double under = stack.valueScale(0, 6).value(y);
    const ValueRange before = stack.shownValues(0, 6);
    stack.zoomValuesAt(0, y, 1, 6);
    ASSERT_TRUE(stack.fixedValues(0));
    EXPECT_NEAR(stack.valueScale(0, 6).value(y), under, 1e-9);
    EXPECT_NEAR(stack.shownValues(0, 6).max - stack.shownValues(0, 6).min, 0.8 * (before.max - before.min), 1e-9);
    EXPECT_FALSE(stack.fixedValues(1)) << "the other panes keep fitting their columns";

    // Time zooms, new columns and channels left out and back leave the range as chosen.
    const ValueRange chosen = *stack.fixedValues(0);
    stack.zoomAt(300, 2);
    stack.setColumns(1, minuteColumns(0, {1, 20}));
    stack.setChannels({2, 1});
    stack.setChannels({1, 2, 3});
    EXPECT_DOUBLE_EQ(stack.shownValues(0, 6).min, chosen.min);
    EXPECT_DOUBLE_EQ(stack.shownValues(0, 6).max, chosen.max);

    // Dragging down by half the plot brings the lower half's values into view.
    const double height = plot.height() - 1;
    stack.startValueDrag(0, 40, 6);
    EXPECT_TRUE(stack.draggingValues());
    stack.valueDragTo(40 + height / 2);
    stack.endValueDrag();
    const double span = chosen.max - chosen.min;
    EXPECT_NEAR(stack.fixedValues(0)->min, chosen.min + span / 2, 1e-9);
    EXPECT_NEAR(stack.fixedValues(0)->max, chosen.max + span / 2, 1e-9);
    const ValueAxis ticks = stack.valueAxis(0, 6);
    EXPECT_LE(ticks.low, stack.fixedValues(0)->min) << "the ticks cover the chosen range";
    EXPECT_GE(ticks.high, stack.fixedValues(0)->max);

    stack.showRange({0, 10 * Minute});
    stack.autoValues(0);
    EXPECT_FALSE(stack.fixedValues(0));
    EXPECT_DOUBLE_EQ(stack.shownValues(0, 6).min, stack.valueAxis(0, 6).low) << "fits its columns again";
    EXPECT_DOUBLE_EQ(stack.shownValues(0, 6).max, 20);
}

TEST(PaneStack, ThePointerFindsTheNearestColumnWithFrames)
{
    PaneStack stack = threePanes();
    stack.showRange({0, 100 * Minute});  // 10 pixels a minute, from x = 50
    std::vector<TimeColumn> columns = minuteColumns(10, {7.1, 7.2});
    columns.insert(columns.begin() + 1, TimeColumn{});  // no voltage in this one: never pointed at
    stack.setColumns(1, columns);
    EXPECT_EQ(stack.columnNear(0, 150, 6)->min, 7.1);
    EXPECT_EQ(stack.columnNear(0, 158, 6)->min, 7.2) << "nearer to the minute after";
    EXPECT_FALSE(stack.columnNear(0, 130, 6)) << "no frame within reach";
    EXPECT_FALSE(stack.columnNear(1, 150, 6)) << "another channel's pane";

    // A crosshair reads every pane at once, each its own nearest column.
    stack.setColumns(3, minuteColumns(11, {42}));
    const std::vector<CrosshairColumn> crossed = stack.columnsAt(153, 8);
    ASSERT_EQ(crossed.size(), 3u);
    EXPECT_EQ(crossed[0].channel, 1);
    ASSERT_TRUE(crossed[0].column);
    EXPECT_EQ(crossed[0].column->min, 7.1);
    EXPECT_FALSE(crossed[1].column);
    ASSERT_TRUE(crossed[2].column);
    EXPECT_EQ(crossed[2].column->max, 42);
}

TEST(PaneStack, ColumnsOfAChannelLeftOutComeBackWithIt)
{
    PaneStack stack = threePanes();
    stack.setColumns(2, minuteColumns(0, {1, 2}));
    stack.setChannels({1, 3});
    EXPECT_EQ(stack.paneCount(), 2);
    EXPECT_EQ(stack.channel(1), 3);
    EXPECT_TRUE(stack.columns(1).empty());
    stack.setChannels({1, 2, 3});
    EXPECT_EQ(stack.columns(1).size(), 2u);
    stack.clearColumns();
    EXPECT_TRUE(stack.columns(1).empty());
}

TEST(PaneStack, LiveSamplesMoveAViewAtTheNewestSampleOnly)
{
    PaneStack stack = threePanes();
    const TimeRange grown{0, Day.toMs + 60 * Minute};
    // All stays all.
    stack.setExtent(grown);
    EXPECT_TRUE(stack.showsAll());
    EXPECT_EQ(stack.view(), withRoom(grown));

    // A view at the newest sample moves along.
    stack.showRange({grown.toMs - 30 * Minute, grown.toMs});
    const TimeRange more{0, grown.toMs + 5 * Minute};
    stack.setExtent(more);
    EXPECT_EQ(stack.view(), (TimeRange{more.toMs - 30 * Minute, more.toMs}));

    // Any other view stays where it was put.
    stack.showRange({60 * Minute, 90 * Minute});
    stack.setExtent(TimeRange{0, more.toMs + 5 * Minute});
    EXPECT_EQ(stack.view(), (TimeRange{60 * Minute, 90 * Minute}));

    // A view at the end of the room after the newest sample moves along too.
    stack.showRange({0, withRoom(TimeRange{0, more.toMs + 5 * Minute}).toMs});
    const TimeRange atEnd = stack.view();
    stack.setExtent(TimeRange{0, more.toMs + 6 * Minute});
    EXPECT_EQ(stack.view().toMs, withRoom(TimeRange{0, more.toMs + 6 * Minute}).toMs);
    EXPECT_EQ(stack.view().span(), atEnd.span());

    // A narrower extent (another station picked) keeps the view, moved inside it.
    stack.showRange({60 * Minute, 90 * Minute});
    stack.setExtent(TimeRange{0, 100 * Minute});
    EXPECT_EQ(stack.view(), (TimeRange{60 * Minute, 90 * Minute}));
    stack.setExtent(TimeRange{0, 70 * Minute});
    EXPECT_EQ(stack.view(), (TimeRange{43 * Minute + 30'000, 73 * Minute + 30'000}));
    stack.setExtent(std::nullopt);
    EXPECT_EQ(stack.view(), TimeRange{});
}

TEST(TimeRanges, ExtentOfOneSampleIsWidenedAroundIt)
{
    EXPECT_EQ(extentRange(100'000, 100'000), (TimeRange{95'001, 105'001}));
    EXPECT_EQ(extentRange(0, 3 * Minute), (TimeRange{0, 3 * Minute + 1}));
    // Panning and clamping keep the span and the extent.
    EXPECT_EQ(panTimeRange({10, 20}, -50, {0, 100}), (TimeRange{0, 10}));
    EXPECT_EQ(panTimeRange({10, 20}, 500, {0, 100}), (TimeRange{90, 100}));
    EXPECT_EQ(clampTimeRange({-50, 500}, {0, 100}), (TimeRange{0, 100}));
}

// Line runs: a line joins the columns of one pass and breaks where no frame came for longer than
// the pass gap; a column without frames (a field the layout lacks) draws no point.
TEST(LineRuns, BreakOnlyAcrossGapsLongerThanThePassGap)
{
    std::vector<TimeColumn> columns = minuteColumns(0, {1, 2, 3});
    columns.push_back({});  // nothing in this column
    for (const TimeColumn& c : minuteColumns(2 + 10, {4}))
        columns.push_back(c);  // exactly the pass gap after the last: same pass
    for (const TimeColumn& c : minuteColumns(12 + 11, {5, 6}))
        columns.push_back(c);  // more than the gap: a new pass

    const auto runs = lineRuns(columns, PassGap);
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(runs[0].size(), 4u);
    EXPECT_EQ(runs[0].back().min, 4);
    ASSERT_EQ(runs[1].size(), 2u);
    EXPECT_EQ(runs[1].front().min, 5);

    // The gap counts from the column's last frame to the next column's first.
    const std::vector<TimeColumn> wide = {{1, 2, 50, 0, 30 * Minute}, {3, 3, 1, 39 * Minute, 39 * Minute}};
    EXPECT_EQ(lineRuns(wide, PassGap).size(), 1u);
    EXPECT_TRUE(lineRuns(std::vector<TimeColumn>(5), PassGap).empty());
}

}  // namespace
