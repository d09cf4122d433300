// Chart rebuild and full repaint of the main window's chart, offscreen.
#include "chart/chart_series.h"
#include "telemetry/record_table.h"
#include "window/chart_widget.h"
#include "window/main_window.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace tuvrak;

namespace {
// One stamp per record, 10 s apart, so a row label changes every sixth record; voltages wander
// with a spike now and then.
RecordTable makeTable(int records)
{
    RecordTable table;
    for (int i = 0; i < records; ++i) {
        const int seconds = 10 * i;
        const QByteArray stamp = QStringLiteral("\t2015-08-%1 %2:%3:%4 UTC")
                                     .arg(19 + seconds / 86400)
                                     .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
                                     .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                     .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                                     .toLatin1();
        TelemetryRecord& record = table.append(table.addStamp(stamp));
        record.channelValue[VoltageChannel] = i % 997 == 0 ? 4.6 : 3.9 + 0.2 * std::sin(i * 0.01);
    }
    return table;
}

// The chart as the window lays it out (its size, the corner left free for "B"), painted into an image.
class WindowChart {
public:
    explicit WindowChart(bool bars)
        : chart_(*window_.findChild<ChartWidget*>(QStringLiteral("chart")))
        , image_(chart_.size(), QImage::Format_ARGB32_Premultiplied)
    {
        chart_.setBarMode(bars);
    }

    ChartWidget& chart() { return chart_; }
    void paint()
    {
        chart_.render(&image_);
        benchmark::DoNotOptimize(image_.constBits());
    }

private:
    MainWindow window_;
    ChartWidget& chart_;
    QImage image_;
};

void ChartRebuildAndPaint(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    const bool bars = state.range(1) != 0;
    const RecordTable table = makeTable(records);
    WindowChart chart(bars);
    for (auto _ : state) {
        chart.chart().setSeries(buildChannelSeries(table, VoltageChannel));
        chart.paint();
    }
    state.SetLabel(bars ? "bars" : "line");
}
BENCHMARK(ChartRebuildAndPaint)
    ->ArgsProduct({{1000, 10000, 100000}, {1, 0}})
    ->ArgNames({"records", "bars"})
    ->Unit(benchmark::kMillisecond);

// A repaint alone, as when the window is uncovered or the bar/line box is switched.
void ChartRepaint(benchmark::State& state)
{
    const RecordTable table = makeTable(static_cast<int>(state.range(0)));
    WindowChart chart(state.range(1) != 0);
    chart.chart().setSeries(buildChannelSeries(table, VoltageChannel));
    for (auto _ : state)
        chart.paint();
}
BENCHMARK(ChartRepaint)
    ->ArgsProduct({{1000, 100000}, {1, 0}})
    ->ArgNames({"records", "bars"})
    ->Unit(benchmark::kMillisecond);

// Zoomed in to 1,000 of 100,000 rows in the middle, one pan step after another (a drag or a
// wheel notch costs the same): the value axis is refitted and the view's columns measured anew.
void ChartZoomedPaint(benchmark::State& state)
{
    constexpr int records = 100000;
    const int visible = static_cast<int>(state.range(0));
    const bool bars = state.range(1) != 0;
    const RecordTable table = makeTable(records);
    WindowChart chart(bars);
    chart.chart().setSeries(buildChannelSeries(table, VoltageChannel));
    const int first = (chart.chart().rowCount() - visible) / 2;
    int step = 0;
    for (auto _ : state) {
        const int shift = step++ % 2;
        chart.chart().setZoom(RowRange{first + shift, first + shift + visible});
        chart.paint();
    }
    state.SetLabel(bars ? "bars" : "line");
}
BENCHMARK(ChartZoomedPaint)
    ->ArgsProduct({{1000}, {1, 0}})
    ->ArgNames({"visible", "bars"})
    ->Unit(benchmark::kMillisecond);
}  // namespace
