/*
 * Zooms and pans a user-chosen value range and picks axis ticks for it. Zooming keeps the anchor's
 * share of the span and clamps the new span between finestSpan and LargestSpan, while panning
 * moves both ends alike.
 */
#include "chart/value_view.h"

#include "telemetry/channels.h"

#include <algorithm>
#include <cmath>

namespace tuvrak {

namespace {
constexpr double LargestSpan = 1e12;
constexpr double FinestShare = 1e-6;

double finestSpan(ValueRange view)
{
    // The 1.0 gives a floor near zero: a view of [-0.001, 0.002] still cannot shrink below 1e-6.
    return FinestShare * std::max({std::abs(view.min), std::abs(view.max), 1.0});
}
}  // namespace

ValueRange zoomValueRange(ValueRange view, double anchor, double factor)
{
    const double span = view.max - view.min;
    // !(span > 0) also catches a NaN span. Such views, and unusable factors, come back unchanged.
    if (!(span > 0) || !std::isfinite(factor) || factor <= 0)
        return view;
    const double zoomed = std::clamp(span * factor, finestSpan(view), LargestSpan);
    const double at = std::clamp(anchor, view.min, view.max);
    const double min = at - (at - view.min) / span * zoomed;
    return {min, min + zoomed};
}

ValueRange panValueRange(ValueRange view, double delta)
{
    if (!std::isfinite(delta) || std::abs(delta) > LargestSpan)
        return view;
    return {view.min + delta, view.max + delta};
}

ValueAxis channelValueAxis(int channel, ValueRange values, int maxTicks)
{
    if (channel == CounterChannel) {
        // No more ticks than numbers.
        values = ValueRange{std::floor(values.min) - 1, std::ceil(values.max) + 1};
        maxTicks = std::min(maxTicks, static_cast<int>(values.max - values.min) + 1);
    }
    return niceValueAxis(values.min, values.max, maxTicks);
}

ValueAxis ticksWithin(ValueRange view, int maxTicks, bool whole)
{
    ValueAxis axis = niceValueAxis(view.min, view.max, maxTicks);
    // A count never gets fractional ticks: a step below 1 is replaced by whole numbers over the
    // floored and ceiled ends.
    if (whole && axis.step < 1)
        axis = {std::floor(view.min), std::ceil(view.max), 1};
    return axis;
}

}  // namespace tuvrak
