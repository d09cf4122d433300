#include "window/chart_widget.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <optional>

using namespace tuvrak;

namespace {
// Pixels of the series: clearly blue, unlike the white plot and the grey axes, grid and texts.
bool isSeriesPixel(QRgb pixel)
{
    return qBlue(pixel) > qRed(pixel) + 60;
}

QImage paint(ChartWidget& chart)
{
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    chart.render(&image);
    return image;
}

ChartSeries flatSeriesWithSpike(int rows, int spikeRow)
{
    ChartSeries series;
    for (int r = 0; r < rows; ++r) {
        series.values.push_back(r == spikeRow ? 9.0 : 1.0);
        series.records.push_back(r + 1);
        if (r % 60 == 0)
            series.labels.appendNew(QByteArray::number(r / 60 % 24).rightJustified(2, '0') + ":00");
        else
            series.labels.appendRepeat();
    }
    return series;
}

// 100,000 rows share 681 pixel columns: one high value must still reach the top, in one place.
TEST(ChartWidget, ASingleSpikeAmongManyRowsIsDrawnInBothModes)
{
    for (const bool bars : {true, false}) {
        SCOPED_TRACE(bars ? "bars" : "line");
        ChartWidget chart;
        chart.resize(681, 289);
        chart.setBarMode(bars);
        chart.setSeries(flatSeriesWithSpike(100000, 54321));
        const QImage image = paint(chart);

        // The spike is the only thing above the middle of the plot.
        QList<int> columns;
        int highest = image.height();
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height() / 2; ++y) {
                if (isSeriesPixel(image.pixel(x, y))) {
                    columns.append(x);
                    highest = std::min(highest, y);
                    break;
                }
            }
        }
        ASSERT_FALSE(columns.isEmpty());
        EXPECT_LE(columns.back() - columns.front(), 2);
        EXPECT_LT(highest, 20);
        // Its column sits where row 54321 falls across the plot.
        EXPECT_NEAR(columns.front() / double(image.width()), 0.54, 0.05);
    }
}

// The plot's left edge follows the widest tick text, so a chart that showed narrow ticks before
// must lay its columns out anew for wide ones.
TEST(ChartWidget, ASeriesLooksTheSameWhateverWasShownBefore)
{
    ChartSeries wide = flatSeriesWithSpike(100000, 54321);
    for (double& value : wide.values)
        value *= 1e9;
    const auto shown = [&](std::optional<ChartSeries> before) {
        ChartWidget chart;
        chart.resize(681, 289);
        if (before) {
            chart.setSeries(*before);
            paint(chart);
        }
        chart.setSeries(wide);
        return paint(chart);
    };
    EXPECT_EQ(shown(flatSeriesWithSpike(100000, 100)), shown(std::nullopt));
}

// 100 rows of 681 pixels: about 6 pixels a row, so the tip names the row under x at any height.
class ChartPointer : public ::testing::Test {
protected:
    ChartPointer()
    {
        chart.resize(681, 289);
        ChartSeries series;
        for (int r = 0; r < 100; ++r) {
            series.values.push_back(1 + r % 7);
            series.records.push_back(1001 + r);
            series.labels.appendNew(QByteArray::number(r));
        }
        chart.setSeries(std::move(series));
        chart.setStampLookup([](int record) { return QStringLiteral("\tstamp %1 UTC").arg(record); });
    }

    // The record the tip names at x, 0 when none.
    int recordAt(int x)
    {
        const QStringList lines = chart.toolTipAt(QPoint(x, middle)).split(QLatin1Char('\n'));
        EXPECT_EQ(lines.front(), "graphical value");
        return lines.size() > 1 ? lines[1].section(QLatin1Char(' '), 0, 0).mid(1).toInt() : 0;
    }

    void wheel(int x, int notches)
    {
        QWheelEvent event(QPointF(x, middle), chart.mapToGlobal(QPointF(x, middle)), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&chart, &event);
    }

    void mouse(QEvent::Type type, int x, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(x, middle), chart.mapToGlobal(QPointF(x, middle)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&chart, &event);
    }

    ChartWidget chart;
    const int middle = 140;
};

TEST_F(ChartPointer, TheTipNamesTheRowUnderThePointerBelowItsOwnText)
{
    const int record = recordAt(400);
    ASSERT_GT(record, 1001);
    const QString tip = chart.toolTipAt(QPoint(400, middle));
    const double value = 1 + (record - 1001) % 7;
    EXPECT_EQ(tip,
              QStringLiteral("graphical value\n#%1   stamp %1 UTC   %2").arg(record).arg(ValueText().fixed2(value)));
    // Left of the plot, over the value axis, there is no row.
    EXPECT_EQ(chart.toolTipAt(QPoint(2, middle)), "graphical value");
}

TEST_F(ChartPointer, TheWheelZoomsAroundThePointerAndDraggingPans)
{
    const int x = 200;
    const int record = recordAt(x);
    wheel(x, 3);
    const RowRange zoomed = chart.visibleRows();
    EXPECT_LT(zoomed.count(), 60);
    EXPECT_EQ(recordAt(x), record);

    // Dragging to the left brings later rows in.
    mouse(QEvent::MouseButtonPress, 400, Qt::LeftButton);
    mouse(QEvent::MouseMove, 300, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 300, Qt::NoButton);
    EXPECT_EQ(chart.visibleRows().count(), zoomed.count());
    EXPECT_GT(chart.visibleRows().first, zoomed.first);
    // Moving without a button pressed leaves the view.
    const RowRange panned = chart.visibleRows();
    mouse(QEvent::MouseMove, 100, Qt::NoButton);
    EXPECT_EQ(chart.visibleRows(), panned);

    // Bars or line keep the zoom; a double click shows all rows.
    chart.setBarMode(false);
    EXPECT_EQ(chart.visibleRows(), panned);
    mouse(QEvent::MouseButtonDblClick, 300, Qt::LeftButton);
    EXPECT_FALSE(chart.zoom());
    EXPECT_EQ(chart.visibleRows(), (RowRange{0, 100}));

    // Zoomed out all the way, the view is all rows again.
    wheel(x, 2);
    wheel(x, -20);
    EXPECT_FALSE(chart.zoom());
}

TEST_F(ChartPointer, ANewSeriesShowsAllItsRows)
{
    wheel(300, 4);
    ASSERT_TRUE(chart.zoom());
    chart.setSeries(flatSeriesWithSpike(50, 10));
    EXPECT_FALSE(chart.zoom());
    EXPECT_EQ(chart.visibleRows(), (RowRange{0, 50}));
    // A zoom carried over to a shorter series stays inside it.
    chart.setZoom(RowRange{40, 70});
    EXPECT_EQ(chart.visibleRows(), (RowRange{20, 50}));
}

TEST_F(ChartPointer, AGrowingSeriesKeepsAViewAtItsNewestRowInView)
{
    chart.setGrownSeries(flatSeriesWithSpike(120, 10));
    EXPECT_FALSE(chart.zoom());
    EXPECT_EQ(chart.visibleRows(), (RowRange{0, 120}));

    // Zoomed in at the right end, new rows move the view; panned away, it stays.
    chart.setZoom(RowRange{100, 120});
    chart.setGrownSeries(flatSeriesWithSpike(150, 10));
    EXPECT_EQ(chart.visibleRows(), (RowRange{130, 150}));
    chart.setZoom(RowRange{40, 60});
    chart.setGrownSeries(flatSeriesWithSpike(200, 10));
    EXPECT_EQ(chart.visibleRows(), (RowRange{40, 60}));
    // All rows again: the tip near the right end names one of the rows added.
    chart.setZoom(std::nullopt);
    EXPECT_GT(recordAt(chart.width() - 60), 150);
}

// The value axis fits the rows in view: zoomed away from a tall spike, the small values fill the plot.
TEST(ChartWidget, TheValueAxisFitsTheRowsInView)
{
    ChartWidget chart;
    chart.resize(681, 289);
    ChartSeries series = flatSeriesWithSpike(1000, 900);
    for (int r = 0; r < 100; ++r)
        series.values[static_cast<size_t>(r)] = 1 + r % 5;
    series.values[900] = 1000;
    chart.setSeries(std::move(series));
    chart.setZoom(RowRange{0, 100});
    const QImage image = paint(chart);
    bool seriesNearTop = false;
    for (int x = 0; x < image.width() && !seriesNearTop; ++x) {
        for (int y = 0; y < image.height() / 4; ++y)
            seriesNearTop = seriesNearTop || isSeriesPixel(image.pixel(x, y));
    }
    EXPECT_TRUE(seriesNearTop);
}

TEST(ChartWidget, NoRowsGivesAnEmptyChart)
{
    ChartWidget chart;
    chart.resize(681, 289);
    chart.setSeries(flatSeriesWithSpike(50, 10));
    chart.setSeries(ChartSeries{});
    EXPECT_EQ(chart.rowCount(), 0);
    const QImage image = paint(chart);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ASSERT_FALSE(isSeriesPixel(image.pixel(x, y))) << x << ", " << y;
    }
}
}  // namespace
