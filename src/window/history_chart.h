#pragma once

#include "chart/pane_stack.h"
#include "telemetry/value_text.h"

#include <QLineF>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

namespace tuvrak {

struct TimeTicks;

// The history's panes, one channel each, stacked over one UTC time axis. The wheel zooms around
// the pointer, a left drag pans, a double click shows everything; every pane moves together. It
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
    void setColumns(int channel, std::vector<TimeColumn> columns);
    void clearColumns();

    // Draws the panes as the widget shows them, onto any painter: the widget, a picture, an SVG.
    void paintPanes(QPainter& painter) const;

    QSize sizeHint() const override;

signals:
    // The view changed (zoom, pan, show all, a pass picked, the archive grew): its columns are due.
    void viewChanged();
    // The pointer rests near the frames of a column of a channel's pane, at the given value.
    void pointerNear(int channel, const TimeColumn& column, double value);
    void pointerAway();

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

private:
    void layOut();
    void changeView(TimeRange before);
    ValueAxis paneAxis(int pane) const;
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
    void pointAt(QPointF position);

    PaneStack panes_;
    ValueText texts_;
};

}  // namespace tuvrak
