#pragma once

#include "chart/pane_stack.h"
#include "telemetry/value_text.h"

#include <QLineF>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

namespace tuvrak {

struct TimeTicks;

// The history's panes, one channel each, stacked over one UTC time axis. The wheel zooms around
// the pointer, a left drag pans, a drag with Shift zooms to the box drawn, a double click shows
// everything; every pane moves together. Over a pane's value axis the wheel zooms its values, a drag
// moves them and a double click (or the axis's context menu) makes them automatic again. A
// crosshair follows the pointer across every pane, with the read-out it is given beside it. It
// draws what it has been given and says when its view changed, so the window can ask the archive
// for that view's columns.
class HistoryChart : public QWidget {
    Q_OBJECT

public:
    explicit HistoryChart(qint64 passGapMs, QWidget* parent = nullptr);

    const PaneStack& panes() const { return panes_; }
    void setChannels(const std::vector<int>& channels);
    // The archive's extent; the view follows it (see PaneStack::setExtent).
    void setExtent(std::optional<TimeRange> extent);
    void showRange(TimeRange range);
    void showAll();
    // The newest frames in view, followed as they come (see PaneStack::followsNewest), or no longer.
    void follow(bool newest);
    void centreOn(qint64 ms);
    void setColumns(int channel, std::vector<TimeColumn> columns);
    void clearColumns();
    // What the chart says while there is nothing to draw.
    void setEmptyText(const QString& text);
    // The read-out beside the crosshair, a line per part; none hides it.
    void setReadout(const QStringList& lines);
    const QStringList& readout() const { return readout_; }
    // The crosshair's pixel column, none while the pointer is off the plots.
    std::optional<double> crosshair() const { return crosshair_; }

    // Draws the panes as the widget shows them, onto any painter: the widget, a picture, an SVG.
    void paintPanes(QPainter& painter) const;
    // An exported picture: the title and a legend of the channels' colours above the panes.
    QSize pictureSize() const;
    void paintPicture(QPainter& painter, const QString& title) const;

    QSize sizeHint() const override;

signals:
    // The view changed (zoom, pan, show all, a pass picked, the archive grew): its columns are due.
    void viewChanged();
    // The crosshair at a time, over each pane's column nearest it.
    void pointerAt(qint64 timeMs, const std::vector<tuvrak::CrosshairColumn>& columns);
    void pointerAway();
    // The read-out given last has been painted: for benchmarks that time it.
    void readoutPainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void layOut();
    void changeView(TimeRange before);
    ValueAxis paneAxis(int pane) const;
    int maxValueTicks(int pane) const;
    void drawFixedMark(QPainter& painter, int pane) const;
    void drawPane(QPainter& painter, int pane, const TimeTicks& ticks) const;
    // A pane's line in pixels: bands where columns stand side by side, strokes and points where
    // frames lie apart.
    struct Trace {
        std::vector<QRectF> bands;
        std::vector<QLineF> lines;
        std::vector<QPointF> points;
    };
    void traceRun(Trace& trace, const std::vector<TimeColumn>& run, const TimeScale& times,
                  const ValueScale& values) const;
    void drawTimeAxis(QPainter& painter, const TimeTicks& ticks) const;
    int pictureHeaderHeight() const;
    void pointAt(QPointF position);
    void leave();
    // The panes are drawn again at the next paint; the crosshair alone is drawn over them as they were.
    void redraw();
    void drawCrosshair(QPainter& painter) const;

    PaneStack panes_;
    ValueText texts_;
    QString emptyText_;
    QPixmap panesPicture_;
    bool panesDrawn_ = false;
    std::optional<double> crosshair_;
    QPointF pointer_;
    QStringList readout_;
};

}  // namespace tuvrak
