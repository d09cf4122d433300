#include "chart/pane_stack.h"

#include "chart/wheel_zoom.h"
#include "telemetry/channels.h"

#include <algorithm>
#include <cmath>

namespace tuvrak {

namespace {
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
    const int count = std::max(paneCount(), 1);
    const int stacked = area.height() - metrics.axisHeight - (count - 1) * metrics.paneGap;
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
    const int top = paneCount() > 0 ? plotRect(paneCount() - 1).bottom() + 1 : area_.top();
    return {area_.left() + metrics_.leftMargin, top, plotWidth_, metrics_.axisHeight};
}

int PaneStack::paneAt(QPoint point) const
{
    for (int pane = 0; pane < paneCount(); ++pane) {
        const QRect plot = plotRect(pane);
        if (point.y() >= titleRect(pane).top() && point.y() <= plot.bottom() && point.x() >= area_.left()
            && point.x() <= area_.right())
            return pane;
    }
    return -1;
}

void PaneStack::setExtent(std::optional<TimeRange> extent)
{
    if (extent && extent_ && zoom_)
        setZoom(followTimeRange(*zoom_, *extent_, *extent));
    else
        zoom_.reset();
    extent_ = extent;
    if (zoom_ && extent_)
        setZoom(clampTimeRange(*zoom_, *extent_));
}

TimeRange PaneStack::view() const
{
    if (zoom_)
        return *zoom_;
    return extent_.value_or(TimeRange{});
}

TimeScale PaneStack::timeScale() const
{
    return TimeScale(view(), area_.left() + metrics_.leftMargin, plotWidth_);
}

void PaneStack::setZoom(std::optional<TimeRange> zoom)
{
    if (zoom && extent_ && *zoom == *extent_)
        zoom.reset();
    zoom_ = zoom;
}

void PaneStack::showAll()
{
    drag_.reset();
    zoom_.reset();
}

void PaneStack::showRange(TimeRange range)
{
    if (!extent_)
        return;
    if (range.span() < MinVisibleSpanMs) {
        const qint64 middle = range.fromMs + range.span() / 2;
        range = {middle - MinVisibleSpanMs / 2, middle - MinVisibleSpanMs / 2 + MinVisibleSpanMs};
    }
    setZoom(clampTimeRange(range, *extent_));
}

void PaneStack::zoomAt(double x, double notches)
{
    if (!extent_ || notches == 0)
        return;
    setZoom(zoomTimeRange(view(), timeScale().ms(x), wheelZoomFactor(notches), *extent_));
}

void PaneStack::startDrag(double x)
{
    if (extent_)
        drag_ = Drag{x, view()};
}

void PaneStack::dragTo(double x)
{
    if (!drag_ || !extent_)
        return;
    const double msPerPixel = double(drag_->view.span()) / plotWidth_;
    setZoom(panTimeRange(drag_->view, (drag_->x - x) * msPerPixel, *extent_));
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
    std::optional<ValueRange> range = valueRangeInView(columns(pane), view());
    if (!range)
        return {};
    if (channel(pane) == CounterChannel) {
        // A count has whole ticks: a whole number of room either side, no more ticks than numbers.
        range = ValueRange{std::floor(range->min) - 1, std::ceil(range->max) + 1};
        maxTicks = std::min(maxTicks, static_cast<int>(range->max - range->min) + 1);
    }
    return niceValueAxis(range->min, range->max, maxTicks);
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
        if (column.frames > 0 && d <= distance) {
            nearest = column;
            distance = d;
        }
    }
    return nearest;
}

}  // namespace tuvrak
