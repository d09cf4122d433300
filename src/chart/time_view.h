#pragma once

#include <QtGlobal>

namespace tuvrak {

// A span of UTC time, [fromMs, toMs) in milliseconds since 1970.
struct TimeRange {
    qint64 fromMs = 0;
    qint64 toMs = 0;

    qint64 span() const { return toMs - fromMs; }
    bool operator==(const TimeRange&) const = default;
};

// Fewest milliseconds a view shows (less only when the whole archive spans less), so a zoom never
// ends on a single sample.
inline constexpr qint64 MinVisibleSpanMs = 10'000;

// The range from the first to the last sample, both inside, widened around its middle to
// MinVisibleSpanMs, so a single sample shows in the middle of the plot.
TimeRange extentRange(qint64 firstMs, qint64 lastMs);

// The range with a twentieth of its span free on either side, and at least RoomMs: how a pass,
// or all frames, show, so none lies on the plot's border.
inline constexpr qint64 RoomMs = 5'000;
TimeRange withRoom(TimeRange range);

// Time <-> pixel column of a plot: range.fromMs sits on left, range.toMs on left + width.
class TimeScale {
public:
    TimeScale(TimeRange range, int left, int width);
    double x(double ms) const;
    double ms(double x) const;
    double msPerPixel() const;
    const TimeRange& range() const { return range_; }

private:
    TimeRange range_;
    int left_;
    int width_;
};

// The view after zooming by factor (below 1 zooms in) around anchorMs: the anchor keeps its place
// across the plot unless the view meets an end of the extent. The span stays within
// [MinVisibleSpanMs, extent's span], the view within the extent.
TimeRange zoomTimeRange(TimeRange view, double anchorMs, double factor, TimeRange extent);

// The view moved by ms (positive: later times come into view), stopping at either end.
TimeRange panTimeRange(TimeRange view, double ms, TimeRange extent);

// A view that fits the extent: the same span if possible, moved inside.
TimeRange clampTimeRange(TimeRange view, TimeRange extent);

// The view after the archive's extent grew from oldExtent to extent, as the main chart follows its
// rows: a view whose right edge was at or after the newest sample moves along, any other view
// stays put. Views are kept within withRoom(extent).
TimeRange followTimeRange(TimeRange view, TimeRange oldExtent, TimeRange extent);

}  // namespace tuvrak
