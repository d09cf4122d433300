/*
 * Maps a plot's time axis to pixel columns and derives new views from old ones. extentRange builds
 * the archive's extent and withRoom pads it. Zoom and pan compute a new range and pass it through
 * clampTimeRange, which keeps the span where it can and moves the view inside the extent.
 * followTimeRange shifts a view as the extent grows and clamps it to the padded extent.
 */
#include "chart/time_view.h"

#include <algorithm>
#include <cmath>

namespace tuvrak {

TimeRange extentRange(qint64 firstMs, qint64 lastMs)
{
    // lastMs + 1 puts the last sample inside the half-open range. For example, first = last = 0
    // gives span 1, widened by 9999 to [-4999, 5001).
    TimeRange range{firstMs, lastMs + 1};
    if (range.span() < MinVisibleSpanMs) {
        const qint64 widen = MinVisibleSpanMs - range.span();
        range.fromMs -= widen / 2;
        range.toMs = range.fromMs + MinVisibleSpanMs;
    }
    return range;
}

TimeRange withRoom(TimeRange range)
{
    // A one-hour span (3,600,000 ms) gets 180,000 ms on each side, while a 10-second span gets the
    // 5,000 ms floor.
    const qint64 room = std::max(RoomMs, range.span() / 20);
    return {range.fromMs - room, range.toMs + room};
}

// A non-positive span becomes one millisecond and the width at least one pixel, so msPerPixel
// stays above zero and x never divides by zero.
TimeScale::TimeScale(TimeRange range, int left, int width)
    : range_(range.span() > 0 ? range : TimeRange{range.fromMs, range.fromMs + 1})
    , left_(left)
    , width_(std::max(width, 1))
{
}

double TimeScale::x(double ms) const
{
    return left_ + (ms - double(range_.fromMs)) / msPerPixel();
}

double TimeScale::ms(double x) const
{
    return double(range_.fromMs) + (x - left_) * msPerPixel();
}

double TimeScale::msPerPixel() const
{
    return double(range_.span()) / width_;
}

TimeRange zoomTimeRange(TimeRange view, double anchorMs, double factor, TimeRange extent)
{
    view = clampTimeRange(view, extent);
    // This floor drops below MinVisibleSpanMs only for a shorter extent, so the clamp bounds never
    // cross.
    const double fewest = double(std::min(MinVisibleSpanMs, extent.span()));
    const double span = std::clamp(std::round(double(view.span()) * factor), fewest, double(extent.span()));
    const double anchor = std::clamp(anchorMs, double(view.fromMs), double(view.toMs));
    // The anchor keeps its share of the way across. For a view of [0, 40000), anchor 10000 and
    // factor 0.5, the span is 20000 and from is 5000, so the anchor stays a quarter across.
    const double from = anchor - (anchor - double(view.fromMs)) * span / double(std::max<qint64>(view.span(), 1));
    const auto first = static_cast<qint64>(std::llround(from));
    return clampTimeRange({first, first + static_cast<qint64>(span)}, extent);
}

TimeRange panTimeRange(TimeRange view, double ms, TimeRange extent)
{
    const double limit = double(extent.span());
    const auto shift = static_cast<qint64>(std::llround(std::clamp(ms, -limit, limit)));
    return clampTimeRange({view.fromMs + shift, view.toMs + shift}, extent);
}

TimeRange clampTimeRange(TimeRange view, TimeRange extent)
{
    // The span is cut to the extent's. The max on the upper bound keeps clamp's bounds ordered,
    // even for an empty or inverted extent.
    const qint64 span = std::clamp<qint64>(view.span(), 0, std::max<qint64>(extent.span(), 0));
    const qint64 from = std::clamp(view.fromMs, extent.fromMs, std::max(extent.fromMs, extent.toMs - span));
    return {from, from + span};
}

TimeRange followTimeRange(TimeRange view, TimeRange oldExtent, TimeRange extent)
{
    const TimeRange bounds = withRoom(extent);
    qint64 shift = 0;
    // Both tests compare against oldExtent, so the caller must pass the extent as it was before
    // this growth.
    if (view.toMs >= withRoom(oldExtent).toMs)
        shift = bounds.toMs - view.toMs;  // at the end of the room: stays there
    else if (view.toMs >= oldExtent.toMs)
        shift = std::max<qint64>(extent.toMs - oldExtent.toMs, 0);
    return clampTimeRange({view.fromMs + shift, view.toMs + shift}, bounds);
}

}  // namespace tuvrak
