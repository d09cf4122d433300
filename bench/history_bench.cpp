// The history window over a large archive, offscreen: how long the event loop waits at most while
// the window opens, zooms and pans, and how long a zoom step takes until its panes are painted.
//
// The archive (one station, passes of 300 frames 2 s apart every 95 minutes) is made on the first
// run and kept beside the program as history-<frames>.sqlite; TUVRAK_HISTORY_FRAMES sets the
// number of frames (default 10,000,000).
#include "archive/archive_database.h"
#include "archive/archive_levels.h"
#include "archive/archive_reader.h"
#include "archive/span_columns.h"
#include "archive/sql_rows.h"
#include "log_builder.h"
#include "loop_gap_probe.h"
#include "window/history_chart.h"
#include "window/history_window.h"
#include "window/main_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace tuvrak;

namespace {
constexpr qint64 PassGapMs = 10 * 60 * 1000;
constexpr int FramesPerPass = 300;
constexpr qint64 FrameSpacingMs = 2'000;
constexpr qint64 PassEveryMs = 95 * 60 * 1000;
constexpr qint64 StartMs = 1439942400000;  // 2015-08-19 00:00:00 UTC
constexpr int Columns = 1000;

qint64 archiveFrames()
{
    bool ok = false;
    const qint64 frames = qEnvironmentVariable("TUVRAK_HISTORY_FRAMES").toLongLong(&ok);
    return ok && frames > 0 ? frames : 10'000'000;
}

const QByteArray BenchMessage = "TUVRAK-1 BEAC";

struct BenchFrame {
    int length;
    quint32 clock;
    quint16 voltageRaw;
    quint16 temperatureRaw;
    int counter;
    QByteArray content;
};

// Frame n: mostly the full beacon, every fifth the voltage-only frame; values wander with the orbit
// and now and then a spike.
BenchFrame benchFrame(qint64 n, qint64 ms)
{
    const double phase = double(ms) / 5'700'000 * 6.283;
    BenchFrame frame{n % 5 == 4 ? 27 : 53,
                     quint32(ms / 1000 - 2),
                     quint16(2700 + 60 * std::sin(phase) + (n % 9973 == 0 ? 400 : 0)),
                     quint16(1650 + 80 * std::cos(phase)),
                     int(n / 1000 % 256),
                     {}};
    frame.content = logbuilder::telemetryContent(frame.length);
    if (frame.length == 27) {
        logbuilder::putUInt16(frame.content, 24, frame.voltageRaw);
        return frame;
    }
    logbuilder::putUInt32(frame.content, 39, frame.clock);
    logbuilder::putUInt16(frame.content, 44, frame.voltageRaw);
    logbuilder::putUInt16(frame.content, 47, frame.temperatureRaw);
    frame.content[49] = char(frame.counter);
    logbuilder::putText(frame.content, 25, BenchMessage);
    return frame;
}

// The archive of the given size, made once and kept. Importing ten million frames through the
// logs takes over an hour on a shared machine, so the rows are written straight into the archive's
// schema in one transaction, with the archive's own level buckets; the window reads it as it reads
// any archive.
bool writeBenchArchive(const QString& path, qint64 frames, QString* error)
{
    const std::unique_ptr<ArchiveDatabase> archive = ArchiveDatabase::open(path, error);
    if (!archive || !archive->beginWrite(error))
        return false;
    QSqlQuery query(archive->db());
    const auto run = [&](const QString& sql, const QVariantList& values = {}) {
        if (execBound(query, sql, values, error))
            return true;
        archive->db().rollback();
        return false;
    };
    if (!run(QStringLiteral("INSERT INTO stations (id, name) VALUES (1, 'bench')"))
        || !run(QStringLiteral("INSERT INTO sources (id, path) VALUES (1, 'bench.kss')")))
        return false;
    // One row a statement, each prepared once: Qt binds thousands of parameters of one statement
    // in time that grows with their square.
    QSqlQuery frameInsert(archive->db());
    QSqlQuery receptionInsert(archive->db());
    if (!frameInsert.prepare(QStringLiteral("INSERT INTO frames (id, ident, length, bytes, first_ms, v0, v1, v2, v3, "
                                            "message) VALUES %1")
                                 .arg(placeholders(10)))
        || !receptionInsert.prepare(QStringLiteral("INSERT INTO receptions (station_id, frame_id, time_ms, "
                                                   "occurrence, source_id) VALUES (1, ?, ?, 0, 1)"))) {
        *error = frameInsert.lastError().text() + receptionInsert.lastError().text();
        archive->db().rollback();
        return false;
    }
    LevelBuckets level;
    FrameSpan pass;
    for (qint64 n = 0; n < frames; ++n) {
        const qint64 ms = StartMs + (n / FramesPerPass) * PassEveryMs + (n % FramesPerPass) * FrameSpacingMs;
        const BenchFrame frame = benchFrame(n, ms);
        ChannelValues values;
        values[VoltageChannel] = VoltageCalibration(frame.voltageRaw);
        if (frame.length != 27) {
            values[TimeChannel] = double(frame.clock);
            values[TemperatureChannel] = TemperatureCalibration(frame.temperatureRaw);
            values[CounterChannel] = frame.counter;
        }
        QVariantList frameRow{n + 1, n, frame.length, frame.content.mid(1), ms};
        VariantRow bound(frameRow);
        for (const std::optional<double>& value : values)
            bound.realOrNull(value);
        frame.length == 27 ? bound.null() : bound.bytes(BenchMessage);
        for (const QVariant& value : frameRow)
            frameInsert.addBindValue(value);
        receptionInsert.addBindValue(n + 1);
        receptionInsert.addBindValue(ms);
        if (!frameInsert.exec() || !receptionInsert.exec()) {
            *error = frameInsert.lastError().text() + receptionInsert.lastError().text();
            archive->db().rollback();
            return false;
        }
        for (const qint64 series : {levelSeries(0, TimeBase::Reception), levelSeries(1, TimeBase::Reception)})
            addToLevel(level, series, ms, values);
        if (const auto clockMs = satelliteClockMs(values)) {
            for (const qint64 series :
                 {levelSeries(0, TimeBase::SatelliteClock), levelSeries(1, TimeBase::SatelliteClock)})
                addToLevel(level, series, *clockMs, values);
        }
        pass.add(ms, values);
        if (n % FramesPerPass == FramesPerPass - 1 || n + 1 == frames) {
            QVariantList row{pass.firstMs, pass.lastMs};
            VariantRow span(row);
            appendSpan(span, pass);
            if (!run(QStringLiteral(
                         "INSERT INTO passes (station_id, source_id, start_ms, end_ms, %1) VALUES (1, 1, ?, ?, %2)")
                         .arg(SpanColumns, placeholders(9).mid(1).chopped(1)),
                     row))
                return false;
            pass = {};
        }
    }
    const std::unique_ptr<BulkInsert> levels = BulkInsert::create(*archive, levelsTable());
    if (!writeLevels(*levels, std::move(level), LevelCount, error) || !archive->db().commit()) {
        archive->db().rollback();
        return false;
    }
    return true;
}

QString benchArchive(qint64 frames)
{
    QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("history-%1.sqlite").arg(frames));
    QString error;
    if (QFile::exists(path)) {
        const auto reader = ArchiveReader::open(path, &error);
        if (reader && reader->frameCount() == frames)
            return path;
        QFile::remove(path);
    }
    std::fprintf(stderr, "making %s (once)\n", qPrintable(path));
    if (!writeBenchArchive(path, frames, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        QFile::remove(path);
        return {};
    }
    return path;
}

const QString& archivePath()
{
    static const QString path = benchArchive(archiveFrames());
    return path;
}

// The window with plots of exactly Columns pixel columns, shown and settled.
class OpenHistory {
public:
    OpenHistory()
        : window_(archivePath(), PassGapMs)
        , chart_(*window_.findChild<HistoryChart*>(QStringLiteral("historyChart")))
    {
        window_.resize(1600, 800);
        window_.show();
        settle();
        window_.resize(window_.width() + Columns - chart_.panes().columnCount(), window_.height());
        settle();
    }
    void settle()
    {
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        while (!window_.isSettled());
    }
    void wheel(double x, int notches)
    {
        const QPointF at(x, chart_.panes().plotRect(0).center().y());
        QWheelEvent event(at, chart_.mapToGlobal(at), {}, QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&chart_, &event);
    }
    void drag(double fromX, double toX)
    {
        const double y = chart_.panes().plotRect(0).center().y();
        const auto send = [this, y](QEvent::Type type, double x, Qt::MouseButtons buttons) {
            const QPointF at(x, y);
            QMouseEvent event(type, at, chart_.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(&chart_, &event);
        };
        send(QEvent::MouseButtonPress, fromX, Qt::LeftButton);
        send(QEvent::MouseMove, toX, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, toX, Qt::NoButton);
    }
    // The pointer moved to x over the middle pane.
    void move(double x)
    {
        const QPointF at(x, chart_.panes().plotRect(1).center().y());
        QMouseEvent event(QEvent::MouseMove, at, chart_.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&chart_, &event);
    }
    HistoryWindow& window() { return window_; }
    HistoryChart& chart() { return chart_; }

private:
    HistoryWindow window_;
    HistoryChart& chart_;
};

// The p-th share (0 to 1) of the times: p99 of 100 is the worst.
double percentile(std::vector<double> times, double p)
{
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, size_t(p * double(times.size())))];
}

// The times' p50 and p99 as counters named after what they time.
void countTimes(benchmark::State& state, const std::vector<double>& times, const std::string& name)
{
    state.counters[name + "p50_ms"] = percentile(times, 0.5);
    state.counters[name + "p99_ms"] = percentile(times, 0.99);
}

// The ten steps: zooming in around places across the plot, then panning either way.
void zoomAndPan(OpenHistory& history)
{
    const QRect plot = history.chart().panes().plotRect(0);
    for (int step = 0; step < 10; ++step) {
        const double x = plot.left() + plot.width() * (0.2 + 0.06 * step);
        if (step < 6)
            history.wheel(x, 3);
        else
            history.drag(x, x + (step % 2 == 0 ? 300 : -200));
        history.settle();
    }
}

// A repeating zero timer measures the longest gap between two of its turns while the window opens
// and takes the ten steps: the longest an event waits for the loop. The history opens from the
// main window, so that one is up already, with the fonts and the style loaded.
void HistoryOpenZoomPan(benchmark::State& state)
{
    if (archivePath().isEmpty()) {
        state.SkipWithError("the archive could not be made");
        return;
    }
    MainWindow main;
    main.show();
    QCoreApplication::processEvents();
    LoopGapProbe probe;
    LoopGapProbe idle;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        probe.start();
        qint64 elapsedMs = 0;
        {
            OpenHistory history;
            zoomAndPan(history);
            probe.stop();
            elapsedMs = clock.elapsed();
            state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        }
        // The yardstick: the same probe on an idle loop for as long, in the same run. On a shared
        // machine the loop waits for the processor now and then whatever it runs.
        QElapsedTimer idleClock;
        idleClock.start();
        idle.start();
        while (idleClock.elapsed() < elapsedMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        idle.stop();
    }
    state.counters["longest_gap_ms"] = probe.longestMs();
    state.counters["idle_gap_ms"] = idle.longestMs();
    state.counters["frames"] = double(archiveFrames());
}
BENCHMARK(HistoryOpenZoomPan)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// From a wheel step to its panes painted with the columns it asked for, three channels over 1,000
// pixel columns, over 100 steps in and out across the archive. The same views' columns read
// straight from the archive on this thread, in the same run, are the yardstick.
void HistoryZoomToPaint(benchmark::State& state)
{
    if (archivePath().isEmpty()) {
        state.SkipWithError("the archive could not be made");
        return;
    }
    OpenHistory history;
    QString error;
    const auto reader = ArchiveReader::open(archivePath(), &error);
    std::vector<double> stepMs;
    std::vector<double> queryMs;
    const QRect plot = history.chart().panes().plotRect(0);
    int step = 0;
    for (auto _ : state) {
        // Six steps in, down to a fiftieth of the archive, six out, at a different place each time.
        const double x = plot.left() + plot.width() * (0.1 + 0.08 * (step % 11));
        const int notches = (step / 6) % 2 == 0 ? 3 : -3;
        ++step;
        QElapsedTimer clock;
        clock.start();
        history.wheel(x, notches);
        history.settle();
        history.chart().repaint();
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        stepMs.push_back(elapsed);
        state.SetIterationTime(elapsed / 1e3);

        const TimeRange view = history.chart().panes().view();
        QElapsedTimer direct;
        direct.start();
        for (const int channel : {VoltageChannel, TemperatureChannel, CounterChannel})
            benchmark::DoNotOptimize(reader->columns(channel, TimeBase::Reception, view.fromMs, view.toMs, Columns));
        queryMs.push_back(double(direct.nsecsElapsed()) / 1e6);
    }
    countTimes(state, stepMs, "");
    state.counters["max_ms"] = percentile(stepMs, 1);
    countTimes(state, queryMs, "query_");
    state.counters["columns"] = history.chart().panes().columnCount();
}
BENCHMARK(HistoryZoomToPaint)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// From a pointer move to the crosshair's read-out painted beside it, three channels over 1,000
// pixel columns: 200 moves per repetition, over the whole archive (columns of thousands of frames)
// and over one pass zoomed in (a frame a column, whose nearest frame is then read). The yardstick is
// a plain repaint of the same window in the same run.
void HistoryCrosshairToPaint(benchmark::State& state)
{
    if (archivePath().isEmpty()) {
        state.SkipWithError("the archive could not be made");
        return;
    }
    OpenHistory history;
    int painted = 0;
    QObject::connect(&history.chart(), &HistoryChart::readoutPainted, [&painted] { ++painted; });
    std::vector<double> moveMs;
    std::vector<double> repaintMs;
    const QRect plot = history.chart().panes().plotRect(0);
    int step = 0;
    for (auto _ : state) {
        if (step == 100) {
            // The second half over one pass in the middle of the archive.
            const qint64 pass = StartMs + archiveFrames() / FramesPerPass / 2 * PassEveryMs;
            history.chart().showRange({pass, pass + FramesPerPass * FrameSpacingMs});
            history.settle();
        }
        // Within the frames: all frames show with room on either side.
        const double x = plot.left() + plot.width() * (0.1 + 0.8 * double(step * 37 % 100) / 100.0);
        ++step;
        const int before = painted;
        QElapsedTimer clock;
        clock.start();
        history.move(x);
        // Every place moved to has frames within reach; a read-out that never comes fails the run.
        while (painted == before && clock.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (painted == before) {
            state.SkipWithError("no read-out was painted");
            return;
        }
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        moveMs.push_back(elapsed);
        state.SetIterationTime(elapsed / 1e3);
        history.settle();

        QElapsedTimer yardstick;
        yardstick.start();
        history.chart().repaint();
        repaintMs.push_back(double(yardstick.nsecsElapsed()) / 1e6);
    }
    countTimes(state, moveMs, "");
    state.counters["max_ms"] = percentile(moveMs, 1);
    countTimes(state, repaintMs, "repaint_");
}
BENCHMARK(HistoryCrosshairToPaint)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// Scrolling the Frames tab down through the whole archive in view: each scroll to the bottom reads the
// next page of 500 frames on the worker. 200 pages (100,000 frames) per repetition; the longest
// event-loop gap while scrolling, and the time from a scroll to its page shown. The yardstick is the
// same pages read straight from the archive on this thread, in the same run.
void HistoryFramesScroll(benchmark::State& state)
{
    if (archivePath().isEmpty()) {
        state.SkipWithError("the archive could not be made");
        return;
    }
    OpenHistory history;
    history.window().findChild<QTabWidget*>(QStringLiteral("historyLists"))->setCurrentIndex(1);
    auto* frames = history.window().findChild<QTableView*>(QStringLiteral("frameTable"));
    history.settle();
    QString error;
    const auto reader = ArchiveReader::open(archivePath(), &error);
    const TimeRange view = history.chart().panes().view();
    SamplePosition direct;
    std::vector<double> pageMs;
    std::vector<double> queryMs;
    LoopGapProbe probe;
    probe.start();
    for (auto _ : state) {
        const int before = frames->model()->rowCount();
        QElapsedTimer clock;
        clock.start();
        frames->scrollToBottom();
        while (frames->model()->rowCount() == before && clock.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (frames->model()->rowCount() == before) {
            state.SkipWithError("no page came");
            return;
        }
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        pageMs.push_back(elapsed);
        state.SetIterationTime(elapsed / 1e3);

        QElapsedTimer yardstick;
        yardstick.start();
        benchmark::DoNotOptimize(reader->samplePage(TimeBase::Reception, view.fromMs, view.toMs, {}, direct, 500));
        queryMs.push_back(double(yardstick.nsecsElapsed()) / 1e6);
    }
    probe.stop();
    countTimes(state, pageMs, "");
    countTimes(state, queryMs, "query_");
    state.counters["longest_gap_ms"] = probe.longestMs();
    state.counters["rows"] = frames->model()->rowCount();
}
BENCHMARK(HistoryFramesScroll)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
}  // namespace
