/*
 * Maps chart data to pixels and back. niceValueAxis picks a 1-2-5 tick axis for a value range,
 * ValueScale turns values into y, and RowScale spreads rows over pixel columns, folding them into
 * bins once rows outnumber columns. columnExtents reduces each bin to min, max, first and last for
 * drawing, and rowAtPointer searches one bin for the pointer. zoomRange, panRange, clampRange and
 * followRange compute the row range a RowScale is built on.
 */
#include "chart/chart_mapping.h"

#include "telemetry/value_text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tuvrak {

namespace {
// Tolerance in tick units, so 0.3 / 0.1 still counts as 3 ticks.
constexpr double TickSlack = 1e-9;

// The smallest of 1, 2, 5 times a power of ten that is at least raw.
double niceStepAtLeast(double raw)
{
    // raw must be positive. For raw 0.37 the power is 0.1, and the factors try 0.1, 0.2 and then
    // 0.5, which is returned.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        // The slack keeps a raw value a rounding error above a nice step, such as
        // 0.30000000000000004, on that step.
        if (factor * power >= raw * (1 - TickSlack))
            return factor * power;
    }
    return 10 * power;
}

// The next larger nice step after a nice step.
double nextNiceStep(double step)
{
    // Nudging just past step makes niceStepAtLeast skip the step itself: 0.2 becomes 0.5, and 5
    // becomes 10.
    return niceStepAtLeast(step * (1 + 1e-6));
}

ValueAxis axisWithStep(double minValue, double maxValue, double step)
{
    ValueAxis axis;
    axis.step = step;
    // 0.3 / 0.1 is 2.9999999999999996 in doubles; the slack floors it to 3, so low stays 0.3
    // instead of dropping to 0.2.
    axis.low = std::floor(minValue / step + TickSlack) * step;
    axis.high = std::ceil(maxValue / step - TickSlack) * step;
    return axis;
}
}  // namespace

int ValueAxis::tickCount() const
{
    // lround absorbs floating error in the quotient: low 0, high 1 and step 0.2 give 6 ticks.
    return static_cast<int>(std::lround((high - low) / step)) + 1;
}

double ValueAxis::tick(int i) const
{
    return low + i * step;
}

QString ValueAxis::tickText(int i, const QLocale& locale) const
{
    // Step 0.05 gives ceil(1.30) = 2 decimals. Step 0.1 gives 1, because the slack keeps a log10 a
    // hair off -1 from rounding up to 2.
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - TickSlack));
    return decimalText(tick(i), decimals, numberDecimalPoint(locale));
}

ValueAxis niceValueAxis(double minValue, double maxValue, int maxTicks)
{
    // A reversed, infinite or NaN range gives the default axis 0 to 1 with step 1.
    if (!std::isfinite(maxValue - minValue) || minValue > maxValue)
        return {};
    if (minValue == maxValue) {
        // Widening turns 50 into 45..55, -50 into -55..-45, and 0 into -1..1.
        const double widen = minValue == 0 ? 1 : std::abs(minValue) / 10;
        minValue -= widen;
        maxValue += widen;
    }
    // A maxTicks below 3 still allows 2 intervals.
    const int intervals = std::max(maxTicks, 3) - 1;
    // Range 0..7 with 5 ticks gives a raw step of 1.75, so step 2 and axis 0..8. Range 1..9 gives
    // step 2 and axis 0..10 with 6 ticks, one too many, so the loop retries with step 5.
    ValueAxis axis = axisWithStep(minValue, maxValue, niceStepAtLeast((maxValue - minValue) / intervals));
    // Rounding both ends outwards can add an interval.
    while (axis.tickCount() > intervals + 1)
        axis = axisWithStep(minValue, maxValue, nextNiceStep(axis.step));
    return axis;
}

ValueScale::ValueScale(const ValueAxis& axis, int top, int bottom)
    : low_(axis.low)
    , high_(axis.high)
    , top_(top)
    , bottom_(bottom)
{
}

double ValueScale::y(double value) const
{
    // A linear map with low on bottom: on axis 0..10 with top 0 and bottom 100, value 2.5 lands at
    // y 75.
    return bottom_ - (value - low_) / (high_ - low_) * (bottom_ - top_);
}

double ValueScale::value(double y) const
{
    return low_ + (bottom_ - y) / (bottom_ - top_) * (high_ - low_);
}

double ValueScale::base() const
{
    // Axis -5..10 gives 0, and axis 20..30 gives 20, so those bars rise from the bottom edge.
    return low_ <= 0 && 0 <= high_ ? 0 : low_;
}

// Clamping keeps rowCount from going negative and width from being 0, which later divisions rely
// on.
RowScale::RowScale(int first, int last, int left, int width)
    : first_(first)
    , last_(std::max(first, last))
    , left_(left)
    , width_(std::max(width, 1))
{
}

double RowScale::x(int row) const
{
    // The +0.5 centres a row in its slot: 10 rows over 100 px from left 0 put row 0 at 5 and row 9
    // at 95.
    return left_ + (row - first_ + 0.5) * slotWidth();
}

double RowScale::rowPosition(double x) const
{
    return first_ + (x - left_) / slotWidth();
}

double RowScale::slotWidth() const
{
    return static_cast<double>(width_) / std::max(rowCount(), 1);
}

int RowScale::row(double x) const
{
    if (rowCount() == 0)
        return -1;
    // Clamping sends pixels beside the plot to the first or last visible row.
    const double offset = std::floor((x - left_) / slotWidth());
    return first_ + static_cast<int>(std::clamp(offset, 0.0, static_cast<double>(rowCount() - 1)));
}

int RowScale::binCount() const
{
    return std::min(rowCount(), width_);
}

int RowScale::binFirstRow(int bin) const
{
    // The qint64 product keeps bin * rowCount from overflowing. Integer division spreads the
    // remainder: 7 rows in 3 bins start at offsets 0, 2 and 4.
    return first_ + static_cast<int>(static_cast<qint64>(bin) * rowCount() / binCount());
}

int RowScale::binEndRow(int bin) const
{
    // The last bin ends at last_, so the bins cover every row without a gap.
    return bin + 1 < binCount() ? binFirstRow(bin + 1) : last_;
}

double RowScale::binLeft(int bin) const
{
    return left_ + static_cast<double>(bin) * width_ / binCount();
}

int RowScale::binAt(double x) const
{
    if (binCount() == 0 || x < left_ || x >= left_ + width_)
        return -1;
    // The min guards against rounding at the right edge that would reach binCount.
    const int bin = static_cast<int>(std::floor((x - left_) * binCount() / width_));
    return std::min(bin, binCount() - 1);
}

ValueRange valueRange(std::span<const double> values)
{
    // Plain compares, no std::minmax_element branching per value; four independent lanes, since
    // one min/max chain waits out each compare's latency and the compiler does not split it.
    constexpr size_t Lanes = 4;
    std::array<double, Lanes> low;
    std::array<double, Lanes> high;
    // Seeding every lane with the first value needs a non-empty span, and a lane that sees no
    // further values then leaves the result unchanged.
    low.fill(values.front());
    high.fill(values.front());
    // 10 values put 8 through the lanes, and the 2 left over go into lane 0.
    const size_t whole = values.size() / Lanes * Lanes;
    for (size_t i = 0; i < whole; i += Lanes) {
        for (size_t k = 0; k < Lanes; ++k) {
            const double v = values[i + k];
            low[k] = v < low[k] ? v : low[k];
            high[k] = v > high[k] ? v : high[k];
        }
    }
    for (size_t i = whole; i < values.size(); ++i) {
        low[0] = values[i] < low[0] ? values[i] : low[0];
        high[0] = values[i] > high[0] ? values[i] : high[0];
    }
    return {*std::min_element(low.begin(), low.end()), *std::max_element(high.begin(), high.end())};
}

std::vector<ColumnExtent> columnExtents(std::span<const double> values, const RowScale& scale)
{
    const int bins = scale.binCount();
    std::vector<ColumnExtent> extents;
    extents.reserve(static_cast<size_t>(bins));
    for (int b = 0; b < bins; ++b) {
        // Bin rows are absolute, so values is indexed from the start of the series.
        const size_t begin = static_cast<size_t>(scale.binFirstRow(b));
        const size_t end = static_cast<size_t>(scale.binEndRow(b));
        const ValueRange range = valueRange(values.subspan(begin, end - begin));
        // first and last keep the bin's edge values, so a line drawn through bins joins its
        // neighbours.
        extents.push_back({range.min, range.max, values[begin], values[end - 1]});
    }
    return extents;
}

ValueRange valueRange(std::span<const ColumnExtent> columns)
{
    ValueRange range{columns.front().min, columns.front().max};
    for (const ColumnExtent& column : columns) {
        range.min = std::min(range.min, column.min);
        range.max = std::max(range.max, column.max);
    }
    return range;
}

int rowAtPointer(std::span<const double> values, const RowScale& scale, double x, double value)
{
    const int bin = scale.binAt(x);
    if (bin < 0)
        return -1;
    // The strict compare keeps the earlier row on a tie.
    int nearest = scale.binFirstRow(bin);
    for (int r = nearest + 1; r < scale.binEndRow(bin); ++r) {
        if (std::abs(values[static_cast<size_t>(r)] - value) < std::abs(values[static_cast<size_t>(nearest)] - value))
            nearest = r;
    }
    return nearest;
}

RowRange zoomRange(RowRange view, double anchor, double factor, int total)
{
    view = clampRange(view, total);
    const int count = view.count();
    const int fewest = std::min(MinVisibleRows, total);
    // A view of 100 rows zoomed by 0.8 wants 80.
    int wanted = static_cast<int>(std::clamp(std::round(count * factor), 0.0, static_cast<double>(total)));
    // A small wheel step on a few rows would round back to the same count.
    if (wanted == count)
        wanted += factor < 1 ? -1 : factor > 1 ? 1 : 0;
    wanted = std::clamp(wanted, fewest, total);
    // An empty view would divide by zero in offset, so it is returned unchanged.
    if (count == 0 || wanted == count)
        return view;
    // The anchor's row keeps the anchor's share of the view: its row r stays under it when
    // r <= first + offset < r + 1.
    const double pinned = std::clamp(anchor, static_cast<double>(view.first), static_cast<double>(view.last));
    // View [100,200), anchor 150.5 and factor 0.5 give wanted 50 and offset 25.25. first is
    // ceil(124.75) = 125, giving [125,175), and row 150 stays under the anchor at 150.25.
    const double offset = (pinned - view.first) * wanted / count;
    const int first = static_cast<int>(std::ceil(std::floor(pinned) - offset));
    // Near an end, clampRange shifts the view, so there the pointer's row may move.
    return clampRange({first, first + wanted}, total);
}

RowRange panRange(RowRange view, double rows, int total)
{
    view = clampRange(view, total);
    // Limiting the shift to plus or minus total keeps the int conversion in range; 2.6 rows pan by
    // 3.
    const int shift =
        static_cast<int>(std::clamp(std::round(rows), -static_cast<double>(total), static_cast<double>(total)));
    return clampRange({view.first + shift, view.last + shift}, total);
}

RowRange clampRange(RowRange view, int total)
{
    // View [95,115) with total 100 keeps its 20 rows and becomes [80,100).
    const int count = std::clamp(view.count(), 0, std::max(total, 0));
    const int first = std::clamp(view.first, 0, std::max(total, 0) - count);
    return {first, first + count};
}

RowRange followRange(RowRange view, int oldTotal, int total)
{
    if (total < oldTotal || view == RowRange{0, oldTotal})
        return {0, total};
    // View [80,100) with oldTotal 100 and total 120 becomes [100,120).
    if (view.last == oldTotal)
        return {view.first + total - oldTotal, total};
    return clampRange(view, total);
}

LabelPlan planLabels(const RowScale& scale, int labelWidth, int gap)
{
    const qint64 need = std::max(labelWidth + gap, 1);
    const qint64 width = scale.width();
    LabelPlan plan;
    // This is ceil(need * rowCount / width): 40 px labels with a 10 px gap, 1000 rows on 500 px,
    // give step 100.
    plan.step = static_cast<int>(std::max<qint64>(1, (need * scale.rowCount() + width - 1) / width));
    // The first row is rounded up to a multiple of step: first 130 with step 100 labels row 200
    // first.
    plan.firstRow = (scale.first() + plan.step - 1) / plan.step * plan.step;
    return plan;
}

int seriesPenWidth(float plotAttribute)
{
    // An attribute below 25 rounds to 0 and is raised to 1.
    return std::max(1, static_cast<int>(std::lround(plotAttribute / 50)));
}

}  // namespace tuvrak
