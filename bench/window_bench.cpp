// Logs loaded through the main window's decoding session against the core decode of the same file,
// and how long the window's event loop is kept busy while a large log loads.
#include "log_builder.h"
#include "loop_gap_probe.h"
#include "session/decoding_session.h"
#include "window/file_chooser.h"
#include "window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

using namespace tuvrak;

using namespace logbuilder;

namespace {
// Layout 53 frames with a text stamp before every tenth, six seconds apart.
QString writeLog(const QTemporaryDir& dir, int frames)
{
    QByteArray bytes;
    quint32 time = 1439976000;
    for (int i = 0; i < frames; ++i, time += 6) {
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
    const QString path = dir.filePath(QStringLiteral("night-%1.kss").arg(frames));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the benchmark log");
    return path;
}

// One log per size, written once per run.
const QString& logPath(int frames)
{
    static const QTemporaryDir dir;
    static std::map<int, QString> paths;
    auto found = paths.find(frames);
    if (found == paths.end())
        found = paths.emplace(frames, writeLog(dir, frames)).first;
    return found->second;
}

class SameFile : public FileChooser {
public:
    explicit SameFile(QString path)
        : path_(std::move(path))
    {
    }
    FileChoice chooseLogFiles(QWidget*) override { return {FileChoice::Chosen, {path_}}; }
    FileChoice chooseLogToFollow(QWidget*) override { return {FileChoice::Chosen, {path_}}; }
    FileChoice chooseFileToWrite(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {FileChoice::Cancelled, {}};
    }

private:
    QString path_;
};

double coreDecodeMs(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    DecodingSession session;
    session.startLogs({path});
    session.runToEnd();
    benchmark::DoNotOptimize(session.table().recordCount());
    return double(clock.nsecsElapsed()) / 1e6;
}

// File › Open on the window, then its event loop until the load has ended.
void loadInWindow(MainWindow& window)
{
    QEventLoop loop;
    QObject::connect(&window.session(), &DecodingSession::finished, &loop, &QEventLoop::quit);
    window.findChild<QAction*>(QStringLiteral("openAction"))->trigger();
    loop.exec();
}

void CoreDecode(benchmark::State& state)
{
    const QString& path = logPath(int(state.range(0)));
    for (auto _ : state) {
        DecodingSession session;
        session.startLogs({path});
        session.runToEnd();
        benchmark::DoNotOptimize(session.table().recordCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CoreDecode)->Arg(100'000)->Unit(benchmark::kMillisecond);

void WindowLoad(benchmark::State& state)
{
    const int frames = int(state.range(0));
    MainWindow window;
    window.setFileChooser(std::make_unique<SameFile>(logPath(frames)));
    window.show();
    QApplication::processEvents();
    for (auto _ : state)
        loadInWindow(window);
    if (window.session().table().recordCount() != frames)
        state.SkipWithError("the window did not load every frame");
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(WindowLoad)->Arg(100'000)->Unit(benchmark::kMillisecond);

// While the log loads, a repeating zero timer measures the longest gap between two of its turns:
// the longest time an event waits for the loop. The core decode of the same file runs just before
// each load, so load_over_core compares the two under the same machine load.
void WindowLoadResponsiveness(benchmark::State& state)
{
    const int frames = int(state.range(0));
    const QString& path = logPath(frames);
    MainWindow window;
    window.setFileChooser(std::make_unique<SameFile>(path));
    window.show();
    QApplication::processEvents();
    double coreMs = 0;
    double windowMs = 0;
    LoopGapProbe probe;
    for (auto _ : state) {
        coreMs += coreDecodeMs(path);
        QElapsedTimer clock;
        clock.start();
        probe.start();
        loadInWindow(window);
        const double elapsedMs = double(clock.nsecsElapsed()) / 1e6;
        probe.stop();
        windowMs += elapsedMs;
        state.SetIterationTime(elapsedMs / 1e3);
    }
    if (window.session().table().recordCount() != frames)
        state.SkipWithError("the window did not load every frame");
    state.counters["longest_gap_ms"] = probe.longestMs();
    state.counters["core_ms"] = coreMs / double(state.iterations());
    state.counters["load_over_core"] = windowMs / coreMs;
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(WindowLoadResponsiveness)->Arg(1'000'000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}  // namespace
