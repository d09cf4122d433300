// A 100,000-frame log loaded through the main window (status display, load view, pump, file done
// with the voltage chart) against the bare decode of the same file.
#include "decoding/headless_load_view.h"
#include "decoding/load_run.h"
#include "decoding/status_panel_state.h"
#include "log_builder.h"
#include "telemetry/record_table.h"
#include "window/file_chooser.h"
#include "window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tuvrak;

using namespace logbuilder;

namespace {
constexpr int Frames = 100000;

// Layout 53 frames with a text stamp before every tenth, one minute apart.
QString writeLog(const QTemporaryDir& dir)
{
    QByteArray bytes;
    quint32 time = 1439976000;
    for (int i = 0; i < Frames; ++i, time += 6) {
        if (i % 10 == 0)
            bytes += kissFrame(stampContent(QStringLiteral("2015-08-19 %1:%2:00.000 UTC")
                                                .arg(time / 3600 % 24, 2, 10, QLatin1Char('0'))
                                                .arg(time / 60 % 60, 2, 10, QLatin1Char('0'))
                                                .toLatin1()));
        QByteArray c = telemetryContent(53);
        putText(c, 25, "HELLO WORLD!!");
        putUInt32(c, 39, time);
        putUInt16(c, 44, quint16(1300 + i % 200));
        putUInt16(c, 47, quint16(1600 + i % 50));
        c[49] = char(i);
        bytes += kissFrame(c);
    }
    const QString path = dir.filePath(QStringLiteral("night.kss"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the benchmark log");
    return path;
}

const QString& logPath()
{
    static const QTemporaryDir dir;
    static const QString path = writeLog(dir);
    return path;
}

class SameFile : public FileChooser {
public:
    FileChoice chooseLogFiles(QWidget*) override { return {FileChoice::Chosen, {logPath()}}; }
    FileChoice chooseLogToFollow(QWidget*) override { return {FileChoice::Chosen, {logPath()}}; }
};

void CoreDecode(benchmark::State& state)
{
    RecordTable table;
    StatusPanelState panel;
    HeadlessLoadView view;
    for (auto _ : state) {
        table.reset();
        decodeLogFile(logPath(), table, panel, view);
        benchmark::DoNotOptimize(table.recordCount());
    }
    state.SetItemsProcessed(state.iterations() * Frames);
}
BENCHMARK(CoreDecode)->Unit(benchmark::kMillisecond);

void WindowLoad(benchmark::State& state)
{
    MainWindow window;
    window.setFileChooser(std::make_unique<SameFile>());
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.findChild<QAction*>(QStringLiteral("openAction"))->trigger();
        benchmark::DoNotOptimize(window.state().table.recordCount());
    }
    if (window.state().table.recordCount() != Frames)
        state.SkipWithError("the window did not load every frame");
    state.SetItemsProcessed(state.iterations() * Frames);
}
BENCHMARK(WindowLoad)->Unit(benchmark::kMillisecond);
}  // namespace
