#include "window/chart_widget.h"

#include <QImage>

#include <gtest/gtest.h>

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
