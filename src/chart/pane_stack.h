#pragma once

#include "chart/chart_mapping.h"
#include "chart/time_columns.h"
#include "chart/time_view.h"
#include "chart/value_view.h"

#include <QRect>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tuvrak {

// A channel's column under a crosshair: none where its pane has no frames near it.
struct CrosshairColumn {
    int channel = 0;
    std::optional<TimeColumn> column;
};

// Room around the plots, in pixels.
struct PaneMetrics {
    int titleHeight = 0;  // a pane's title above its plot
    int axisHeight = 0;  // the shared time axis below the last plot
    int leftMargin = 0;  // value ticks and their texts
    int rightMargin = 0;
    int paneGap = 0;  // between one pane's plot and the next pane's title
};

// Stacked panes of channels over one shared time axis: every pane shows the same time range, so
// a zoom, a pan or "show all" anywhere moves all of them; each pane's value axis fits what it
// shows, unless the user fixed its range. Plain geometry and state; the widget draws and feeds it the pixel columns it
// asked for.
class PaneStack {
public:
    explicit PaneStack(qint64 passGapMs);

    // Panes, top to bottom; the columns of a channel stay while it is left out.
    void setChannels(const std::vector<int>& channels);
    int paneCount() const { return static_cast<int>(channels_.size()); }
    int channel(int pane) const { return channels_[static_cast<size_t>(pane)]; }

    // The panes share the area's height equally, all plots the same left and right edges.
    void setArea(QRect area, const PaneMetrics& metrics);
    QRect titleRect(int pane) const;
    QRect plotRect(int pane) const;
    QRect timeAxisRect() const;
    // The pane whose title or plot holds the point, or -1.
    int paneAt(QPoint point) const;
    // The pixel columns of each plot: what to ask the archive for.
    int columnCount() const { return std::max(plotWidth_, 1); }

    // The archive's time extent (none while it is empty). A new extent is followed as
    // followTimeRange() says.
    void setExtent(std::optional<TimeRange> extent);
    std::optional<TimeRange> extent() const { return extent_; }
    // How far a view reaches: the extent with room on either side (see withRoom), so no frame
    // lies on the plot's border.
    TimeRange bounds() const;
    // What every pane shows: the zoomed range, or all of bounds().
    TimeRange view() const;
    bool showsAll() const { return !zoom_; }
    TimeScale timeScale() const;

    void showAll();
    // Shows the range (at least MinVisibleSpanMs of it, within the extent).
    void showRange(TimeRange range);
    // Wheel notches at pixel x (positive: towards the screen, zoom in); the time under x stays.
    void zoomAt(double x, double notches);
    // Following the newest frames: showNewest() moves the view's right edge to the end of the bounds
    // with its span, and keeps it there as the extent grows; any other change of the view, or
    // stopFollowing(), ends it.
    bool followsNewest() const { return following_; }
    void showNewest();
    void stopFollowing() { following_ = false; }
    // The view's span around a time (a date gone to), within the bounds.
    void centreOn(qint64 ms);
    // A box drawn from one x to another zooms to the times between them.
    void startBox(double x);
    void boxTo(double x)
    {
        if (box_)
            box_->second = x;
    }
    std::optional<std::pair<double, double>> box() const { return box_; }
    void endBox();
    // A drag pans: times follow the pointer.
    void startDrag(double x);
    void dragTo(double x);
    void endDrag() { drag_.reset(); }
    bool dragging() const { return drag_.has_value(); }

    // The archive's answer for a channel. Columns are drawn at their frames' times, so those of an
    // earlier view stand in until the current view's arrive; none after clearColumns().
    void setColumns(int channel, std::vector<TimeColumn> columns);
    void clearColumns() { columns_.clear(); }
    const std::vector<TimeColumn>& columns(int pane) const;
    // The pane's value axis, fitted to its columns in view, or the ticks of its fixed range; the
    // counter's ticks are whole numbers.
    ValueAxis valueAxis(int pane, int maxTicks) const;
    // The values the pane's plot spans, bottom to top: its fixed range, or the ends of its axis.
    ValueRange shownValues(int pane, int maxTicks) const;
    // Values <-> pixel rows of the pane's plot over shownValues().
    ValueScale valueScale(int pane, int maxTicks) const;

    // A value range the user chose for a pane's channel by zooming or moving its value axis; it stays
    // through time zooms, new columns and other channels until autoValues().
    std::optional<ValueRange> fixedValues(int pane) const;
    // The pane whose value axis (the strip left of its plot) holds the point, or -1.
    int valueAxisAt(QPoint point) const;
    // Wheel notches at pixel row y of the pane (positive: zoom in); the value under y stays.
    void zoomValuesAt(int pane, double y, double notches, int maxTicks);
    // A drag along the value axis moves the values with the pointer.
    void startValueDrag(int pane, double y, int maxTicks);
    void valueDragTo(double y);
    void endValueDrag() { valueDrag_.reset(); }
    bool draggingValues() const { return valueDrag_.has_value(); }
    // The pane's values fit its columns again.
    void autoValues(int pane);
    // The pane's line: stretches of columns, broken across gaps longer than the pass gap.
    std::vector<std::vector<TimeColumn>> lineRuns(int pane) const;
    // The column with frames drawn nearest to pixel x, at most maxPixels away: where the samples
    // under the pointer lie.
    std::optional<TimeColumn> columnNear(int pane, double x, double maxPixels) const;
    // A crosshair at pixel x: every pane's column nearest it, top to bottom.
    std::vector<CrosshairColumn> columnsAt(double x, double maxPixels) const;

private:
    struct Drag {
        double x;
        TimeRange view;
    };
    struct ValueDrag {
        int channel;
        double y;
        ValueRange values;
        double valuesPerPixel;
    };
    void setZoom(std::optional<TimeRange> zoom);

    qint64 passGapMs_;
    std::vector<int> channels_;
    std::map<int, std::vector<TimeColumn>> columns_;
    QRect area_;
    PaneMetrics metrics_;
    int paneHeight_ = 0;
    int plotWidth_ = 0;
    std::optional<TimeRange> extent_;
    std::optional<TimeRange> zoom_;
    std::optional<Drag> drag_;
    std::map<int, ValueRange> fixedValues_;  // by channel
    std::optional<ValueDrag> valueDrag_;
    std::optional<std::pair<double, double>> box_;
    bool following_ = false;
};

}  // namespace tuvrak
