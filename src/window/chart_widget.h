#pragma once

#include "window/chart_mapping.h"
#include "window/chart_series.h"

#include <QStringList>
#include <QWidget>

#include <vector>

// Draws one chart series as bars or a line. Rows are folded into pixel columns with their min and
// max, so a repaint costs the same at 1,000 and at 100,000 rows and no single value is hidden.
class ChartWidget : public QWidget {
    Q_OBJECT

public:
    explicit ChartWidget(QWidget* parent = nullptr);

    void setSeries(ChartSeries series);
    const ChartSeries& series() const { return series_; }
    int rowCount() const { return series_.rowCount(); }

    // Bars (the check box "B" checked) or a line.
    void setBarMode(bool bars);
    bool barMode() const { return barMode_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void measureSeries();
    void measureLabels();
    void ensureLayout();
    void drawAxes(QPainter& painter) const;
    void drawBars(QPainter& painter) const;
    void drawLine(QPainter& painter) const;
    void drawRowLabels(QPainter& painter) const;

    ChartSeries series_;
    bool barMode_ = true;

    // Taken from the series once per setSeries.
    double minValue_ = 0;
    double maxValue_ = 0;
    int labelWidth_ = 0;

    // Taken from the series and the size; rebuilt when either changes.
    bool layoutDirty_ = true;
    QSize layoutSize_;
    QRect plot_;
    ValueAxis axis_;
    QStringList tickTexts_;
    RowScale rows_{0, 0, 0, 1};
    std::vector<ColumnExtent> columns_;
    LabelPlan labels_;
};
