#pragma once

#include "chart/chart_mapping.h"
#include "chart/chart_readout.h"
#include "chart/chart_series.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

namespace tuvrak {

// Draws one chart series as bars or a line. Rows are folded into pixel columns with their min and
// max, so a repaint costs the same at 1,000 and at 100,000 rows and no single value is hidden.
// The wheel zooms the rows around the pointer, a left drag pans, a double click shows all rows;
// the value axis fits the rows in view. The tip names the row under the pointer.
class ChartWidget : public QWidget {
    Q_OBJECT

public:
    explicit ChartWidget(QWidget* parent = nullptr);

    void setSeries(ChartSeries series);
    // The same channel's series after records arrived: the view follows them as followRange()
    // says, so an unzoomed chart shows all rows and a view at the newest row moves along.
    void setGrownSeries(ChartSeries series);
    const ChartSeries& series() const { return series_; }
    int rowCount() const { return series_.rowCount(); }

    // Bars (the check box "B" checked) or a line.
    void setBarMode(bool bars);
    bool barMode() const { return barMode_; }

    // Pixels at the right that the plot leaves free for a control on the chart's bottom-right corner.
    void setRightReserve(int pixels);

    // Where the tip's read-out finds a record's stamp text.
    void setStampLookup(StampLookup stampOf) { stampOf_ = std::move(stampOf); }

    // The zoomed view; none while all rows show, so rows added later show too. A new series shows
    // all rows; setZoom after it keeps a view across a rebuild of the same rows.
    std::optional<RowRange> zoom() const { return zoom_; }
    void setZoom(std::optional<RowRange> zoom);
    RowRange visibleRows() const;

    // The tool tip at a point: the widget's tool tip, then the read-out of the row there, if any.
    QString toolTipAt(QPoint pos);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Drag {
        double x;
        RowRange view;
    };

    void takeSeries(ChartSeries series);
    void measureLabels();
    void ensureLayout();
    void drawAxes(QPainter& painter) const;
    void drawBars(QPainter& painter) const;
    void drawLine(QPainter& painter) const;
    void drawRowLabels(QPainter& painter) const;

    ChartSeries series_;
    bool barMode_ = true;
    int rightReserve_ = 0;
    StampLookup stampOf_;
    std::optional<RowRange> zoom_;
    std::optional<Drag> drag_;

    // Taken from the series once per setSeries.
    int labelWidth_ = 0;

    // Taken from the series, the view and the size; rebuilt when any changes.
    bool layoutDirty_ = true;
    QSize layoutSize_;
    QRect plot_;
    ValueAxis axis_;
    QStringList tickTexts_;
    RowScale rows_{0, 0, 0, 1};
    std::vector<ColumnExtent> columns_;
    LabelPlan labels_;
};

}  // namespace tuvrak
