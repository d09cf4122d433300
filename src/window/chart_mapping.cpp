/*
 * Maps telemetry onto a chart. A value axis gets round tick steps of 1, 2 or 5 times a power of
 * ten. ValueScale turns values into y pixels and back, and RowScale spreads rows over pixel slots.
 * Rows are grouped into at most one bin per pixel, which columnExtents reduces to min, max, first
 * and last values. A label plan keeps row labels from overlapping.
 */
#include "window/chart_mapping.h"

#include <algorithm>
#include <cmath>

namespace {
// Tolerance in tick units, so 0.3 / 0.1 still counts as 3 ticks.
constexpr double TickSlack = 1e-9;

// The smallest of 1, 2, 5 times a power of ten that is at least raw.
double niceStepAtLeast(double raw)
{
    // Example: raw 0.37 gives power 0.1, then 0.1 and 0.2 fall short and 0.5 is returned.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= raw * (1 - TickSlack))
            return factor * power;
    }
    // Reached only when rounding in log10 leaves even 10 times the power below raw.
    return 10 * power;
}

// The next larger nice step after a nice step.
double nextNiceStep(double step)
{
    // The tiny nudge keeps step itself from being returned: 0.2 becomes 0.2000002, and the answer
    // is 0.5.
    return niceStepAtLeast(step * (1 + 1e-6));
}

ValueAxis axisWithStep(double minValue, double maxValue, double step)
{
    ValueAxis axis;
    axis.step = step;
    // The slack stops floating error from costing a tick: 0.3 / 0.1 is slightly below 3, and it
    // still floors to 3, giving 0.3.
    axis.low = std::floor(minValue / step + TickSlack) * step;
    axis.high = std::ceil(maxValue / step - TickSlack) * step;
    return axis;
}
}  // namespace

int ValueAxis::tickCount() const
{
    // The ends are whole multiples of step, so the quotient is an integer up to rounding error;
    // lround absorbs that error.
    return static_cast<int>(std::lround((high - low) / step)) + 1;
}

double ValueAxis::tick(int i) const
{
    return low + i * step;
}

QString ValueAxis::tickText(int i, const QLocale& locale) const
{
    // Decimals follow the step: 0.05 gives 2 and 0.1 gives 1, while steps of 1 and above give
    // none.
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - TickSlack));
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(tick(i), 'f', decimals);
}

ValueAxis niceValueAxis(double minValue, double maxValue, int maxTicks)
{
    // Infinite, NaN or inverted input yields a default-constructed axis.
    if (!std::isfinite(maxValue - minValue) || minValue > maxValue)
        return {};
    if (minValue == maxValue) {
        // A flat range is widened by a tenth of its value on each side: 5 becomes 4.5 to 5.5, and
        // 0 becomes -1 to 1.
        const double widen = minValue == 0 ? 1 : std::abs(minValue) / 10;
        minValue -= widen;
        maxValue += widen;
    }
    // At least three ticks, that is, two intervals.
    const int intervals = std::max(maxTicks, 3) - 1;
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
    // The low value sits at the bottom pixel and the high one at top, so y grows downward as
    // values fall.
    return bottom_ - (value - low_) / (high_ - low_) * (bottom_ - top_);
}

double ValueScale::value(double y) const
{
    return low_ + (bottom_ - y) / (bottom_ - top_) * (high_ - low_);
}

double ValueScale::base() const
{
    // Bars grow from zero when the axis includes it, and otherwise from the axis's low end.
    return low_ <= 0 && 0 <= high_ ? 0 : low_;
}

RowScale::RowScale(int first, int last, int left, int width)
    : first_(first)
    , last_(std::max(first, last))
    , left_(left)
    , width_(std::max(width, 1))
{
}

double RowScale::x(int row) const
{
    // The centre of the row's slot; the first row is half a slot right of left_.
    return left_ + (row - first_ + 0.5) * slotWidth();
}

double RowScale::slotWidth() const
{
    return static_cast<double>(width_) / std::max(rowCount(), 1);
}

int RowScale::row(double x) const
{
    if (rowCount() == 0)
        return -1;
    const double offset = std::floor((x - left_) / slotWidth());
    // Pointers outside the plot snap to the first or last row.
    return first_ + static_cast<int>(std::clamp(offset, 0.0, static_cast<double>(rowCount() - 1)));
}

int RowScale::binCount() const
{
    // At most one bin per pixel column; with fewer rows than pixels, each row is its own bin.
    return std::min(rowCount(), width_);
}

int RowScale::binFirstRow(int bin) const
{
    // The 64-bit product avoids overflow; for example, ten rows over four pixels give first rows
    // 0, 2, 5 and 7.
    return first_ + static_cast<int>(static_cast<qint64>(bin) * rowCount() / binCount());
}

double RowScale::binLeft(int bin) const
{
    return left_ + static_cast<double>(bin) * width_ / binCount();
}

ValueRange valueRange(std::span<const double> values)
{
    // Plain compares the compiler turns into vector min/max; std::minmax_element branches per value.
    ValueRange range{values.front(), values.front()};
    for (const double v : values) {
        range.min = v < range.min ? v : range.min;
        range.max = v > range.max ? v : range.max;
    }
    return range;
}

std::vector<ColumnExtent> columnExtents(std::span<const double> values, const RowScale& scale)
{
    const int bins = scale.binCount();
    std::vector<ColumnExtent> extents;
    extents.reserve(static_cast<size_t>(bins));
    for (int b = 0; b < bins; ++b) {
        const size_t begin = static_cast<size_t>(scale.binFirstRow(b));
        // The last bin ends at last(), which is one past the final row, so rounding leaves no rows
        // out.
        const size_t end = static_cast<size_t>(b + 1 < bins ? scale.binFirstRow(b + 1) : scale.last());
        const ValueRange range = valueRange(values.subspan(begin, end - begin));
        // First and last values let a line join neighbouring columns.
        extents.push_back({range.min, range.max, values[begin], values[end - 1]});
    }
    return extents;
}

LabelPlan planLabels(const RowScale& scale, int labelWidth, int gap)
{
    const qint64 need = std::max(labelWidth + gap, 1);
    const qint64 width = scale.width();
    LabelPlan plan;
    // Rows per label, rounded up: labels of 60 pixels plus an 8-pixel gap, over 1000 rows on 500
    // pixels, give a step of 136.
    plan.step = static_cast<int>(std::max<qint64>(1, (need * scale.rowCount() + width - 1) / width));
    // Rounds the first row up to a multiple of step, so labels stay on the same rows while
    // panning.
    plan.firstRow = (scale.first() + plan.step - 1) / plan.step * plan.step;
    return plan;
}

int seriesPenWidth(float plotAttribute)
{
    // An attribute of 100 gives a 2-pixel pen; anything that rounds to 0 still gets 1.
    return std::max(1, static_cast<int>(std::lround(plotAttribute / 50)));
}
