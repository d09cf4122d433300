/*
 * Keeps the geometry and view state of stacked channel panes over one time axis. setArea splits
 * the area's height among the panes and fixes one plot width, from which every rect and hit test
 * is computed; setChannels reruns it. The time view is bounds(), the extent widened by withRoom,
 * narrowed by zoom_, and each view change goes through setZoom. Columns and fixed value ranges are
 * kept in maps by channel, so they outlive a channel's pane.
 */
#include "chart/pane_stack.h"

#include "chart/wheel_zoom.h"
#include "telemetry/channels.h"

#include <algorithm>
#include <cmath>

namespace tuvrak {

namespace {
// An empty vector that lives on, so columns() can return a reference when a channel has no
// columns.
const std::vector<TimeColumn> NoColumns;
}  // namespace

PaneStack::PaneStack(qint64 passGapMs)
    : passGapMs_(passGapMs)
{
}

void PaneStack::setChannels(const std::vector<int>& channels)
{
    channels_ = channels;
    setArea(area_, metrics_);
}

void PaneStack::setArea(QRect area, const PaneMetrics& metrics)
{
    area_ = area;
    metrics_ = metrics;
    // No panes count as one, so the division below never divides by zero.
    const int count = std::max(paneCount(), 1);
    const int stacked = area.height() - metrics.axisHeight - (count - 1) * metrics.paneGap;
    // Example: height 400, axis 30, gap 10, three panes give (400 - 30 - 20) / 3 = 116 each; the
    // floor of titleHeight + 1 leaves every plot at least one row even in a tiny area.
    paneHeight_ = std::max(stacked / count, metrics.titleHeight + 1);
    plotWidth_ = std::max(area.width() - metrics.leftMargin - metrics.rightMargin, 1);
}

QRect PaneStack::titleRect(int pane) const
{
    const int top = area_.top() + pane * (paneHeight_ + metrics_.paneGap);
    return {area_.left() + metrics_.leftMargin, top, plotWidth_, metrics_.titleHeight};
}

QRect PaneStack::plotRect(int pane) const
{
    const QRect title = titleRect(pane);
    return {title.left(), title.bottom() + 1, plotWidth_, paneHeight_ - metrics_.titleHeight};
}

QRect PaneStack::timeAxisRect() const
{
    // With no panes the time axis starts at the area's top.
    const int top = paneCount() > 0 ? plotRect(paneCount() - 1).bottom() + 1 : area_.top();
    return {area_.left() + metrics_.leftMargin, top, plotWidth_, metrics_.axisHeight};
}

int PaneStack::paneAt(QPoint point) const
{
    for (int pane = 0; pane < paneCount(); ++pane) {
        const QRect plot = plotRect(pane);
        // Spans the area's full width, margins included, from the title's top to the plot's
        // bottom; the gaps between panes hit none.
        if (point.y() >= titleRect(pane).top() && point.y() <= plot.bottom() && point.x() >= area_.left()
            && point.x() <= area_.right())
            return pane;
    }
    return -1;
}

void PaneStack::setExtent(std::optional<TimeRange> extent)
{
    // With an old extent and a zoom, the zoom is carried onto the new extent by followTimeRange,
    // and following re-anchors it to the new end; otherwise the zoom is dropped so the whole new
    // bounds show, and following ends if the extent is gone.
    if (extent && extent_ && zoom_) {
        const TimeRange followed = followTimeRange(*zoom_, *extent_, *extent);
        extent_ = extent;
        // extent_ is set first so setZoom compares against the new bounds.
        setZoom(followed);
        if (following_)
            showNewest();
        return;
    }
    zoom_.reset();
    extent_ = extent;
    following_ = following_ && extent_.has_value();
}

TimeRange PaneStack::bounds() const
{
    return extent_ ? withRoom(*extent_) : TimeRange{};
}

TimeRange PaneStack::view() const
{
    return zoom_ ? *zoom_ : bounds();
}

TimeScale PaneStack::timeScale() const
{
    return TimeScale(view(), area_.left() + metrics_.leftMargin, plotWidth_);
}

void PaneStack::setZoom(std::optional<TimeRange> zoom)
{
    // A zoom equal to the whole bounds is kept as none, so showsAll() is true again.
    if (zoom && *zoom == bounds())
        zoom.reset();
    zoom_ = zoom;
}

void PaneStack::showAll()
{
    following_ = false;
    drag_.reset();
    zoom_.reset();
}

void PaneStack::showRange(TimeRange range)
{
    following_ = false;
    if (!extent_)
        return;
    // A short range is widened around its middle: with a 1000 ms minimum, 5000 to 5200 has middle
    // 5100 and becomes 4600 to 5600, then is clamped to the bounds.
    if (range.span() < MinVisibleSpanMs) {
        const qint64 middle = range.fromMs + range.span() / 2;
        range = {middle - MinVisibleSpanMs / 2, middle - MinVisibleSpanMs / 2 + MinVisibleSpanMs};
    }
    setZoom(clampTimeRange(range, bounds()));
}

void PaneStack::zoomAt(double x, double notches)
{
    if (!extent_ || notches == 0)
        return;
    following_ = false;
    setZoom(zoomTimeRange(view(), timeScale().ms(x), wheelZoomFactor(notches), bounds()));
}

void PaneStack::showNewest()
{
    if (!extent_)
        return;
    const TimeRange current = view();
    const qint64 end = bounds().toMs;
    setZoom(clampTimeRange({end - current.span(), end}, bounds()));
    following_ = true;
}

void PaneStack::centreOn(qint64 ms)
{
    if (!extent_)
        return;
    following_ = false;
    const qint64 span = view().span();
    // Writing the end as start plus span keeps an odd span exact: span 7 around 100 gives 97 to
    // 104, where 100 + 3 would lose one ms.
    setZoom(clampTimeRange({ms - span / 2, ms - span / 2 + span}, bounds()));
}

void PaneStack::startBox(double x)
{
    if (extent_)
        box_ = std::pair(x, x);
}

void PaneStack::endBox()
{
    if (!box_)
        return;
    const auto [from, to] = std::minmax(box_->first, box_->second);
    box_.reset();
    // A click is no box.
    if (to - from < 3)
        return;
    const TimeScale scale = timeScale();
    showRange({qint64(std::llround(scale.ms(from))), qint64(std::llround(scale.ms(to)))});
}

void PaneStack::startDrag(double x)
{
    // The view at the press is kept so each dragTo pans from it by the whole distance, not step by
    // step.
    if (extent_)
        drag_ = Drag{x, view()};
}

void PaneStack::dragTo(double x)
{
    if (!drag_ || !extent_)
        return;
    following_ = false;
    // Example: a 60000 ms view over 600 pixels is 100 ms per pixel; moving the pointer 10 pixels
    // right passes -1000 ms to panTimeRange.
    const double msPerPixel = double(drag_->view.span()) / plotWidth_;
    setZoom(panTimeRange(drag_->view, (drag_->x - x) * msPerPixel, bounds()));
}

void PaneStack::setColumns(int channel, std::vector<TimeColumn> columns)
{
    columns_[channel] = std::move(columns);
}

const std::vector<TimeColumn>& PaneStack::columns(int pane) const
{
    const auto found = columns_.find(channel(pane));
    return found == columns_.end() ? NoColumns : found->second;
}

ValueAxis PaneStack::valueAxis(int pane, int maxTicks) const
{
    // A fixed range gets ticks inside it; otherwise the axis fits the columns overlapping the
    // view, and with none of them the axis is empty.
    if (const std::optional<ValueRange> fixed = fixedValues(pane))
        return ticksWithin(*fixed, maxTicks, channel(pane) == CounterChannel);
    const std::optional<ValueRange> range = valueRangeInView(columns(pane), view());
    return range ? channelValueAxis(channel(pane), *range, maxTicks) : ValueAxis{};
}

ValueRange PaneStack::shownValues(int pane, int maxTicks) const
{
    if (const std::optional<ValueRange> fixed = fixedValues(pane))
        return *fixed;
    const ValueAxis axis = valueAxis(pane, maxTicks);
    return {axis.low, axis.high};
}

ValueScale PaneStack::valueScale(int pane, int maxTicks) const
{
    const ValueRange shown = shownValues(pane, maxTicks);
    const QRect plot = plotRect(pane);
    return ValueScale(ValueAxis{shown.min, shown.max, 1}, plot.top(), plot.bottom());
}

std::optional<ValueRange> PaneStack::fixedValues(int pane) const
{
    const auto found = fixedValues_.find(channel(pane));
    return found == fixedValues_.end() ? std::nullopt : std::optional(found->second);
}

int PaneStack::valueAxisAt(QPoint point) const
{
    for (int pane = 0; pane < paneCount(); ++pane) {
        const QRect plot = plotRect(pane);
        // The strip runs from the area's left edge up to, not including, the plot's left edge,
        // over the plot's rows only.
        if (point.x() >= area_.left() && point.x() < plot.left() && point.y() >= plot.top()
            && point.y() <= plot.bottom())
            return pane;
    }
    return -1;
}

void PaneStack::zoomValuesAt(int pane, double y, double notches, int maxTicks)
{
    if (notches == 0)
        return;
    const ValueScale scale = valueScale(pane, maxTicks);
    fixedValues_[channel(pane)] = zoomValueRange(shownValues(pane, maxTicks), scale.value(y), wheelZoomFactor(notches));
}

void PaneStack::startValueDrag(int pane, double y, int maxTicks)
{
    const ValueRange values = shownValues(pane, maxTicks);
    // Height minus 1 is the distance from the top row to the bottom row, at least 1 for a one-row
    // plot; values 0 to 100 over 101 rows give 1 value per pixel.
    const double pixels = std::max(plotRect(pane).height() - 1, 1);
    valueDrag_ = ValueDrag{channel(pane), y, values, (values.max - values.min) / pixels};
}

void PaneStack::valueDragTo(double y)
{
    // Down the screen is down the values: dragging down brings larger values into view.
    if (valueDrag_)
        fixedValues_[valueDrag_->channel] =
            panValueRange(valueDrag_->values, (y - valueDrag_->y) * valueDrag_->valuesPerPixel);
}

void PaneStack::autoValues(int pane)
{
    fixedValues_.erase(channel(pane));
}

std::vector<std::vector<TimeColumn>> PaneStack::lineRuns(int pane) const
{
    return tuvrak::lineRuns(columns(pane), passGapMs_);
}

std::optional<TimeColumn> PaneStack::columnNear(int pane, double x, double maxPixels) const
{
    const TimeScale scale = timeScale();
    std::optional<TimeColumn> nearest;
    double distance = maxPixels;
    for (const TimeColumn& column : columns(pane)) {
        const double d = std::abs(scale.x(column.middleMs()) - x);
        // Columns without frames never match; with <= a later column at equal distance replaces an
        // earlier one.
        if (column.frames > 0 && d <= distance) {
            nearest = column;
            distance = d;
        }
    }
    return nearest;
}

std::vector<CrosshairColumn> PaneStack::columnsAt(double x, double maxPixels) const
{
    std::vector<CrosshairColumn> columns;
    columns.reserve(size_t(paneCount()));
    for (int pane = 0; pane < paneCount(); ++pane)
        columns.push_back({channel(pane), columnNear(pane, x, maxPixels)});
    return columns;
}

}  // namespace tuvrak
