/*
 * Tests the chart's geometry helpers. niceValueAxis rounds a value range outwards to ticks of 1, 2
 * or 5 times a power of ten, and ValueScale maps values to pixel heights. RowScale spreads rows
 * over pixel columns, folding many rows into shared bins, and columnExtents and valueRange reduce
 * bins to extremes for drawing. zoomRange, panRange and followRange move the visible row range,
 * and planLabels thins row labels so they keep apart. Most tests pin exact numbers, while a few
 * sweep random or large inputs to check invariants.
 */
#include "chart/chart_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace tuvrak;

namespace {
// 1, 2 or 5 times a power of ten.
bool isNiceStep(double step)
{
    // The mantissa is step divided by the largest power of ten not above it, so 0.05 gives 5 and
    // 2000 gives 2. A mantissa of 10 is accepted because floating-point log10 can land just below
    // an exact decade.
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    for (const double nice : {1.0, 2.0, 5.0, 10.0}) {
        if (std::abs(mantissa - nice) < 1e-9)
            return true;
    }
    return false;
}

struct AxisCase {
    double min;
    double max;
    int maxTicks;
    double low;
    double high;
    double step;
};

class NiceAxis : public ::testing::TestWithParam<AxisCase> { };

TEST_P(NiceAxis, RoundsOutwardsToNiceTicks)
{
    const AxisCase& c = GetParam();
    const ValueAxis axis = niceValueAxis(c.min, c.max, c.maxTicks);
    // The ends are compared relative to their size, and the added 1e-12 still gives an expected
    // value of 0 some tolerance.
    EXPECT_NEAR(axis.low, c.low, 1e-9 * std::abs(c.low) + 1e-12);
    EXPECT_NEAR(axis.high, c.high, 1e-9 * std::abs(c.high) + 1e-12);
    EXPECT_NEAR(axis.step, c.step, 1e-12 * c.step);
}

// In the raw-seconds case, rounding out to multiples of 20000 would give 1439960000..1440080000,
// six steps wide and too many for 6 ticks, so the expected step is 50000, spanning
// 1439950000..1440100000.
INSTANTIATE_TEST_SUITE_P(Ranges, NiceAxis,
                         ::testing::Values(AxisCase{0, 10, 6, 0, 10, 2}, AxisCase{3.62, 4.18, 8, 3.6, 4.2, 0.1},
                                           AxisCase{-277.9, -260.1, 6, -280, -260, 5},
                                           // One day of raw seconds: rounding out needs the next step.
                                           AxisCase{1439976000, 1440062400, 6, 1439950000, 1440100000, 50000},
                                           // A flat series gets room around its value.
                                           AxisCase{5, 5, 6, 4.5, 5.5, 0.5}, AxisCase{0, 0, 6, -1, 1, 0.5},
                                           // Fewer than 3 ticks cannot hold a range around 0.
                                           AxisCase{1, 7, 1, 0, 10, 5}, AxisCase{-0.4, 0.1, 2, -0.5, 0.5, 0.5}));

TEST(NiceAxis, AnyRangeFitsWithinTheTickBudget)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> exponent(-6, 10);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 2000; ++i) {
        const double scale = std::pow(10.0, exponent(random));
        double a = unit(random) * scale;
        // b lies above a by up to the scale, shrunk by up to four further decades, so ranges run
        // from wide to nearly flat relative to where they sit; maxTicks cycles from 3 to 14.
        double b = a + std::abs(unit(random)) * scale * std::pow(10.0, -std::abs(unit(random)) * 4);
        const int maxTicks = 3 + i % 12;
        const ValueAxis axis = niceValueAxis(a, b, maxTicks);
        SCOPED_TRACE(testing::Message() << a << " .. " << b << " in " << maxTicks << " ticks");
        // The ends may miss the data by a billionth of a step, to allow for rounding at large
        // magnitudes.
        EXPECT_LE(axis.low, a + 1e-9 * axis.step);
        EXPECT_GE(axis.high, b - 1e-9 * axis.step);
        EXPECT_LT(axis.low, axis.high);
        EXPECT_LE(axis.tickCount(), maxTicks);
        EXPECT_TRUE(isNiceStep(axis.step)) << axis.step;
    }
}

TEST(NiceAxis, TickTextsCarryTheStepsDecimalsWithoutGrouping)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // A step of 0.1 gives every tick one decimal in the locale's separator: tick 0 is 3.6 in
    // English, and tick 6, at 3.6 + 0.6, is 4,2 in German.
    const ValueAxis volts = niceValueAxis(3.62, 4.18, 8);
    EXPECT_EQ(volts.tickText(0, english), "3.6");
    EXPECT_EQ(volts.tickText(6, german), "4,2");
    const ValueAxis fine{0, 0.2, 0.05};
    EXPECT_EQ(fine.tickText(3, english), "0.15");
    const ValueAxis seconds = niceValueAxis(1439976000, 1440062400, 6);
    // Tick 1 is 1439950000 + 50000; a whole-number step shows no decimals, and no group separators
    // are inserted.
    EXPECT_EQ(seconds.tickText(1, english), "1440000000");
    const ValueAxis negative = niceValueAxis(-277.9, -260.1, 6);
    EXPECT_EQ(negative.tickText(0, english), "-280");
}

TEST(ValueScale, MapsTheAxisOntoThePlotHeightAndBack)
{
    // y grows downwards: value 0 sits at the bottom pixel 110 and value 10 at the top pixel 10, so
    // 2.5 lands at 110 − 2.5/10·100 = 85.
    const ValueScale scale(ValueAxis{0, 10, 2}, 10, 110);
    EXPECT_DOUBLE_EQ(scale.y(0), 110);
    EXPECT_DOUBLE_EQ(scale.y(10), 10);
    EXPECT_DOUBLE_EQ(scale.y(2.5), 85);
    for (const double v : {0.0, 1.25, 7.5, 10.0})
        EXPECT_DOUBLE_EQ(scale.value(scale.y(v)), v);
}

TEST(ValueScale, BarsStartAtZeroOrAtTheLowerEnd)
{
    // base is 0 when the axis spans zero; otherwise it is the axis's low end, which for an
    // all-negative axis is the most negative value.
    const struct {
        ValueAxis axis;
        double base;
    } cases[] = {
        {{0, 10, 2}, 0},
        {{-5, 5, 1}, 0},
        {{3.6, 4.2, 0.1}, 3.6},
        {{-280, -260, 5}, -280},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueScale(c.axis, 0, 100).base(), c.base) << c.axis.low << " .. " << c.axis.high;
}

TEST(RowScale, FewRowsGetOneSlotEach)
{
    // Ten rows over 100 pixels from x = 50 give 10-pixel slots. x returns a slot's centre, so row
    // 0 is at 55 and row 9 at 145, and row clamps points left or right of the plot to the first or
    // last row.
    const RowScale scale(0, 10, 50, 100);
    EXPECT_EQ(scale.binCount(), 10);
    EXPECT_DOUBLE_EQ(scale.slotWidth(), 10);
    EXPECT_DOUBLE_EQ(scale.x(0), 55);
    EXPECT_DOUBLE_EQ(scale.x(9), 145);
    const struct {
        double x;
        int row;
    } hits[] = {{50, 0}, {59.9, 0}, {60, 1}, {149.9, 9}, {10, 0}, {400, 9}};
    for (const auto& h : hits)
        EXPECT_EQ(scale.row(h.x), h.row) << "x " << h.x;
    for (int bin = 0; bin < 10; ++bin) {
        EXPECT_EQ(scale.binFirstRow(bin), bin);
        EXPECT_DOUBLE_EQ(scale.binLeft(bin), 50 + 10 * bin);
    }
}

TEST(RowScale, ManyRowsShareThePixelColumnsWithoutGapsOrOverlaps)
{
    // 681 is the plot width, so every count from one row per pixel upwards fills all 681 bins. Bin
    // sizes differ by at most one row, and each bin's left edge maps back to that bin's own first
    // row.
    for (const int rows : {681, 682, 1000, 10000, 100000, 1000003}) {
        const RowScale scale(0, rows, 40, 681);
        ASSERT_EQ(scale.binCount(), 681) << rows;
        EXPECT_EQ(scale.binFirstRow(0), 0);
        for (int bin = 1; bin < scale.binCount(); ++bin) {
            const int size = scale.binFirstRow(bin) - scale.binFirstRow(bin - 1);
            ASSERT_GE(size, rows / 681) << rows << " rows, bin " << bin;
            ASSERT_LE(size, rows / 681 + 1) << rows << " rows, bin " << bin;
            ASSERT_EQ(scale.row(scale.binLeft(bin)), scale.binFirstRow(bin)) << rows << " rows, bin " << bin;
        }
    }
}

TEST(RowScale, AVisibleRangeStartsAtItsFirstRow)
{
    // Rows 100 to 199 over 50 pixels put two rows in each bin, so bin 49 starts at row 198 and row
    // 100's centre is at 0.25. With no rows, row gives −1 and there are no bins.
    const RowScale scale(100, 200, 0, 50);
    EXPECT_EQ(scale.rowCount(), 100);
    EXPECT_EQ(scale.binFirstRow(0), 100);
    EXPECT_EQ(scale.binFirstRow(49), 198);
    EXPECT_DOUBLE_EQ(scale.x(100), 0.25);
    EXPECT_EQ(scale.row(0), 100);
    EXPECT_EQ(scale.row(49.9), 199);
    EXPECT_EQ(RowScale(0, 0, 0, 50).row(10), -1);
    EXPECT_EQ(RowScale(0, 0, 0, 50).binCount(), 0);
}

TEST(ColumnExtents, OneRowPerBinKeepsItsValue)
{
    const std::vector<double> values{3, -1, 4, 1.5};
    const auto columns = columnExtents(values, RowScale(0, 4, 0, 100));
    ASSERT_EQ(columns.size(), 4u);
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(columns[i].min, values[i]);
        EXPECT_EQ(columns[i].max, values[i]);
        EXPECT_EQ(columns[i].first, values[i]);
        EXPECT_EQ(columns[i].last, values[i]);
    }
}

TEST(ColumnExtents, ASingleSpikeAmongManyRowsShowsInExactlyItsColumn)
{
    constexpr int rows = 100000;
    const RowScale scale(0, rows, 0, 681);
    for (const int spikeRow : {0, 54321, rows - 1}) {
        for (const double spike : {9.0, -9.0}) {
            std::vector<double> values(rows, 1.0);
            values[static_cast<size_t>(spikeRow)] = spike;
            const auto columns = columnExtents(values, scale);
            ASSERT_EQ(columns.size(), 681u);
            int spikeBin = 0;
            // The spike's bin is the last bin whose first row does not come after the spike row.
            while (spikeBin + 1 < scale.binCount() && scale.binFirstRow(spikeBin + 1) <= spikeRow)
                ++spikeBin;
            for (int bin = 0; bin < 681; ++bin) {
                const ColumnExtent& c = columns[static_cast<size_t>(bin)];
                const bool here = bin == spikeBin;
                SCOPED_TRACE(testing::Message() << "spike " << spike << " at row " << spikeRow << ", bin " << bin);
                ASSERT_EQ(c.max, here && spike > 0 ? spike : 1.0);
                ASSERT_EQ(c.min, here && spike < 0 ? spike : 1.0);
            }
            const ColumnExtent& edge = columns[static_cast<size_t>(spikeBin)];
            // first and last hold the values of a column's first and last rows, so they show the
            // spike only when it stands at row 0 or at the very last row.
            EXPECT_EQ(edge.first, spikeRow == 0 ? spike : 1.0);
            EXPECT_EQ(edge.last, spikeRow == rows - 1 ? spike : 1.0);
        }
    }
}

TEST(ColumnExtents, AVisibleRangeReadsOnlyItsRows)
{
    const std::vector<double> values{50, 1, 2, 3, 4, 60};
    // Only rows 1 to 4 are visible, two per column, so the 50 and the 60 at either end must not
    // appear in any column.
    const auto columns = columnExtents(values, RowScale(1, 5, 0, 2));
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].min, 1);
    EXPECT_EQ(columns[0].max, 2);
    EXPECT_EQ(columns[1].min, 3);
    EXPECT_EQ(columns[1].max, 4);
}

TEST(ValueRange, FindsTheEndsWhereverTheyStand)
{
    // Lengths around the lane count, with the ends in each lane and in the tail.
    for (size_t length = 1; length <= 11; ++length) {
        for (size_t low = 0; low < length; ++low) {
            for (size_t high = 0; high < length; ++high) {
                // Every pair of positions is tried for lengths 1 to 11. When the two coincide,
                // only the one-value case runs, and that single −3 is both the minimum and the
                // maximum.
                if (low == high && length > 1)
                    continue;
                std::vector<double> values(length, 2.0);
                values[low] = -3;
                values[high] = length > 1 ? 7.0 : -3;
                const ValueRange range = valueRange(values);
                ASSERT_EQ(range.min, -3) << length << " values, low at " << low;
                ASSERT_EQ(range.max, values[high]) << length << " values, high at " << high;
            }
        }
    }
}

TEST(ValueRange, OfTheColumnsIsThatOfTheirRows)
{
    std::vector<double> values;
    // A wavy series with one deep dip at row 4321, so the minimum sits in a single row that
    // folding must keep.
    for (int r = 0; r < 5000; ++r)
        values.push_back(std::sin(r * 0.37) * (r % 11) - (r == 4321 ? 50 : 0));
    // The scales cover a folded view, a single pixel, an offset narrow plot, an unfolded part of
    // the series and a single row.
    for (const RowScale& scale : {RowScale(0, 5000, 0, 681), RowScale(0, 5000, 0, 1), RowScale(100, 4400, 7, 3),
                                  RowScale(4000, 4500, 0, 681), RowScale(10, 11, 0, 681)}) {
        const ValueRange ofColumns = valueRange(columnExtents(values, scale));
        const ValueRange ofRows = valueRange(std::span<const double>(values).subspan(
            static_cast<size_t>(scale.first()), static_cast<size_t>(scale.rowCount())));
        EXPECT_EQ(ofColumns.min, ofRows.min) << scale.first() << "-" << scale.last() << " over " << scale.width();
        EXPECT_EQ(ofColumns.max, ofRows.max) << scale.first() << "-" << scale.last() << " over " << scale.width();
    }
}

TEST(RowAtPointer, NamesTheRowUnderThePointerOrTheNearestValueOfAFoldedColumn)
{
    // 8 rows over 4 pixels: two rows a column.
    const std::vector<double> values{1, 9, 4, 3, -2, 8, 5, 5};
    // Two rows per pixel from x = 10: pixel 10–11 holds rows 0 and 1, pixel 12–13 holds rows 4 and
    // 5, and so on. Within a column, the row whose value lies nearest the pointer's value wins, so
    // at value 0 row 0 (value 1) beats row 1 (value 9).
    const RowScale folded(0, 8, 10, 4);
    const struct {
        double x;
        double value;
        int row;
    } cases[] = {
        {10, 9.5, 1}, {10.9, 0, 0},  // the spike's row when pointing high, the other one low
        {12, -5, 4},  {12, 7, 5},  // third column: rows 4 and 5
        {13.5, 5, 6},  // equal values: the first of them
        {9.9, 5, -1}, {14, 5, -1},  // beside the plot
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowAtPointer(values, folded, c.x, c.value), c.row) << "x " << c.x << ", value " << c.value;

    // Wide slots: the row under x, whatever the height.
    const RowScale wide(2, 6, 0, 40);
    EXPECT_EQ(rowAtPointer(values, wide, 0, 100), 2);
    EXPECT_EQ(rowAtPointer(values, wide, 25, -100), 4);
    EXPECT_EQ(rowAtPointer(values, wide, 39.9, 0), 5);
    EXPECT_EQ(rowAtPointer({}, RowScale(0, 0, 0, 40), 10, 0), -1);
}

struct ZoomCase {
    RowRange view;
    double anchor;
    double factor;
    int total;
    RowRange zoomed;
};

class Zoom : public ::testing::TestWithParam<ZoomCase> { };

TEST_P(Zoom, KeepsTheAnchorInPlaceWithinLimits)
{
    const ZoomCase& c = GetParam();
    // The anchor keeps its fraction of the view: 250 in 0..1000 is a quarter of the way in, so
    // halving to 500 rows gives 250 − 125 = 125 up to 625.
    const RowRange zoomed = zoomRange(c.view, c.anchor, c.factor, c.total);
    EXPECT_EQ(zoomed.first, c.zoomed.first);
    EXPECT_EQ(zoomed.last, c.zoomed.last);
}

// From 880..1000 around 940, doubling gives 240 rows, 820..1060, which is pushed inside to
// 760..1000. The cases pin a minimum of ten rows, since 20 rows scaled by 0.1 still give 45..55,
// and 12 rows scaled by 0.97 (11.64) still lose a whole row.
INSTANTIATE_TEST_SUITE_P(
    Views, Zoom,
    ::testing::Values(
        // In around the middle, the first quarter and the very start.
        ZoomCase{{0, 1000}, 500, 0.5, 1000, {250, 750}}, ZoomCase{{0, 1000}, 250, 0.5, 1000, {125, 625}},
        ZoomCase{{0, 1000}, 0, 0.5, 1000, {0, 500}},
        // Out again, and out past the ends: pushed inside, then all rows.
        ZoomCase{{250, 750}, 500, 2, 1000, {0, 1000}}, ZoomCase{{800, 900}, 890, 2, 1000, {710, 910}},
        ZoomCase{{880, 1000}, 940, 2, 1000, {760, 1000}}, ZoomCase{{100, 200}, 150, 100, 1000, {0, 1000}},
        // Never fewer than the minimum, and fewer only with fewer rows.
        ZoomCase{{40, 60}, 50, 0.1, 1000, {45, 55}}, ZoomCase{{45, 55}, 50, 0.5, 1000, {45, 55}},
        ZoomCase{{0, 6}, 3, 0.5, 6, {0, 6}},
        // A small step still moves by a row.
        ZoomCase{{0, 12}, 0, 0.97, 100, {0, 11}}, ZoomCase{{0, 12}, 0, 1.03, 100, {0, 13}},
        // An anchor beside the view counts from its nearer end.
        ZoomCase{{100, 200}, -50, 0.5, 1000, {100, 150}},
        // A view from a longer series is brought inside first.
        ZoomCase{{900, 1100}, 950, 0.5, 500, {400, 500}}, ZoomCase{{0, 0}, 0, 0.5, 0, {0, 0}}));

TEST(Zoom, TheRowUnderThePointerStaysUnderIt)
{
    constexpr int total = 100000;
    RowRange view{0, total};
    const int left = 40;
    const int width = 681;
    for (const double x : {40.0, 123.4, 380.0, 720.0}) {
        view = {0, total};
        // Ten notches in, then ten out.
        for (const double factor : {0.8, 1.25}) {
            for (int step = 0; step < 10; ++step) {
                const RowScale before(view.first, view.last, left, width);
                view = zoomRange(view, before.rowPosition(x), factor, total);
                const RowScale after(view.first, view.last, left, width);
                SCOPED_TRACE(testing::Message() << "x " << x << ", rows " << view.first << " .. " << view.last);
                // Only while the view stays clear of both ends must the row under x stay the same;
                // at an end the view is pushed inside, yet the row position under x still moves by
                // at most one row.
                if (view.first > 0 && view.last < total) {
                    EXPECT_EQ(after.row(x), before.row(x));
                }
                EXPECT_NEAR(after.rowPosition(x), before.rowPosition(x), 1.0);
            }
        }
        // Ten steps of 0.8 and ten of 1.25 cancel exactly, so after the round trip the view must
        // be all rows again, with no drift from rounding.
        EXPECT_EQ(view, (RowRange{0, total}));
    }
}

TEST(Pan, MovesTheViewAndStopsAtTheEnds)
{
    // A shift of −30.4 rows moves the view by 30 rows. Shifts far beyond either end, up to 1e12,
    // stop with the view's row count kept at the start or the end.
    const struct {
        RowRange view;
        double rows;
        int total;
        RowRange panned;
    } cases[] = {
        {{100, 200}, 30, 1000, {130, 230}}, {{100, 200}, -30.4, 1000, {70, 170}},
        {{100, 200}, -500, 1000, {0, 100}}, {{100, 200}, 5000, 1000, {900, 1000}},
        {{0, 1000}, 50, 1000, {0, 1000}},   {{100, 200}, 1e12, 1000, {900, 1000}},
    };
    for (const auto& c : cases) {
        const RowRange panned = panRange(c.view, c.rows, c.total);
        EXPECT_EQ(panned.first, c.panned.first) << c.rows;
        EXPECT_EQ(panned.last, c.panned.last) << c.rows;
    }
}

TEST(Follow, AViewAtTheNewestRowMovesAlongAsRowsArrive)
{
    // oldTotal is the row count the view was made for, and a right edge at oldTotal marks a view
    // that follows new rows.
    const struct {
        RowRange view;
        int oldTotal;
        int total;
        RowRange followed;
    } cases[] = {
        // All rows, also from none, stay all rows.
        {{0, 100}, 100, 130, {0, 130}},
        {{0, 0}, 0, 5, {0, 5}},
        // The right edge at the newest row keeps the row count and moves with the rows added.
        {{80, 100}, 100, 130, {110, 130}},
        {{90, 100}, 100, 100, {90, 100}},
        // A view left of the newest row stays, even when it ends one row short of it.
        {{10, 30}, 100, 130, {10, 30}},
        {{80, 99}, 100, 130, {80, 99}},
        // A shorter series (a log read again from its start) shows all its rows.
        {{80, 100}, 100, 40, {0, 40}},
        {{10, 30}, 100, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        const RowRange followed = followRange(c.view, c.oldTotal, c.total);
        EXPECT_EQ(followed.first, c.followed.first) << c.view.first << " .. " << c.view.last << " -> " << c.total;
        EXPECT_EQ(followed.last, c.followed.last) << c.view.first << " .. " << c.view.last << " -> " << c.total;
    }
}

// Rows first..last are shown on a plot of width pixels starting at x = 30; labelWidth and gap are
// in pixels, and step is the expected interval between labelled rows.
struct LabelCase {
    int first;
    int last;
    int width;
    int labelWidth;
    int gap;
    int step;
};

class LabelThinning : public ::testing::TestWithParam<LabelCase> { };

TEST_P(LabelThinning, TakesTheSmallestStepThatKeepsLabelsApart)
{
    const LabelCase& c = GetParam();
    const RowScale scale(c.first, c.last, 30, c.width);
    const LabelPlan plan = planLabels(scale, c.labelWidth, c.gap);
    EXPECT_EQ(plan.step, c.step);
    EXPECT_EQ(plan.firstRow % plan.step, 0);
    EXPECT_GE(plan.firstRow, c.first);
    EXPECT_LT(plan.firstRow - c.first, plan.step);
    // Centred labels of neighbouring label rows leave the gap between them.
    const double apart = scale.x(plan.firstRow + plan.step) - scale.x(plan.firstRow);
    EXPECT_GE(apart, c.labelWidth + c.gap - 1e-9);
    if (plan.step > 1) {
        // Smallest step: one row fewer between labels would leave them closer than labelWidth +
        // gap.
        EXPECT_LT(apart - scale.slotWidth(), c.labelWidth + c.gap);
    }
}

// For 0..10 on 681 pixels, a slot is 68.1 pixels, more than 28 + 8, so every row is labelled; for
// 0..19 a slot is about 35.84 pixels, below 36, so the step is 2. For 1000 rows on 600 pixels, 63
// rows span 37.8 pixels and 64 rows span 38.4, so the step is 64.
INSTANTIATE_TEST_SUITE_P(Rows, LabelThinning,
                         ::testing::Values(LabelCase{0, 10, 681, 28, 8, 1}, LabelCase{0, 19, 681, 28, 8, 2},
                                           LabelCase{0, 1000, 600, 30, 8, 64}, LabelCase{0, 100000, 681, 28, 8, 5287},
                                           LabelCase{1000, 2000, 600, 30, 8, 64}, LabelCase{0, 50, 681, 0, 8, 1}));

TEST(SeriesPen, BarsGetAHairlineAndTheLineTwoPixels)
{
    EXPECT_EQ(seriesPenWidth(1), 1);
    EXPECT_EQ(seriesPenWidth(100), 2);
}
}  // namespace
