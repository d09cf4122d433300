// The telemetry server under load, against the archive's own bulk import of the same frames in the
// same run: 64 keep-alive clients on loopback, each a station submitting distinct frames by SiDS,
// every one answered only after its group commit; acknowledged frames a second and the answers'
// latency, also with 1,000 idle keep-alive connections held open meanwhile. The PostgreSQL case runs when
// TUVRAK_BENCH_POSTGRES names a server (bench/run_archive_bench.sh starts a throwaway one):
//   bench/run_archive_bench.sh build/bench/server_bench --benchmark_repetitions=5
#include "archive/archive_import.h"
#include "http_load.h"
#include "server_process.h"
#include "sids_frames.h"

#include <QElapsedTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <csignal>

namespace {

using namespace sidsframes;

constexpr int FramesPerClient = 500;
constexpr int FramesPerClientOnPostgres = 100;  // a repetition in about a minute

// stations: the clients submit as this many stations (client c as station c modulo stations);
// idle: keep-alive connections held open, silent, while the clients submit.
void servedFrames(benchmark::State& state, bool postgres, int stations, int idle)
{
    if (postgres && qEnvironmentVariable("TUVRAK_BENCH_POSTGRES").isEmpty()) {
        state.SkipWithError("TUVRAK_BENCH_POSTGRES names no server");
        return;
    }
    const int framesPerClient = postgres ? FramesPerClientOnPostgres : FramesPerClient;
    const auto bodies = submissions(framesPerClient, stations);
    QTemporaryDir dir;
    const QString log = writeLog(dir.filePath("frames.kss"), framesPerClient);
    int run = 0;
    for (auto _ : state) {
        ++run;
        servertest::ServerProcess server(freshArchive(postgres, dir, QStringLiteral("served%1").arg(run)),
                                         "SERVER_RATE=0\n");
        if (!server.start()) {
            state.SkipWithError("the server did not start");
            return;
        }
        const QUrl url(server.url({}));
        const IdleConnections idlers(url.host().toStdString(), url.port(), idle, "/health");
        if (idlers.open() < idle) {
            state.SkipWithError("the idle connections could not be opened");
            return;
        }
        const HttpLoadResult load =
            runHttpLoad(url.host().toStdString(), url.port(), Clients, framesPerClient, "/api/telemetry/",
                        [&](int c, int i) { return bodies[size_t(c)][size_t(i)]; });
        server.signal(SIGTERM);
        server.waitForExit();

        QElapsedTimer clock;
        clock.start();
        const tuvrak::ImportReport import = tuvrak::importLogs(
            freshArchive(postgres, dir, QStringLiteral("imported%1").arg(run)), "ST", PassGapMs, {log});
        const double importSeconds = double(clock.nsecsElapsed()) / 1e9;
        if (load.acknowledged != qint64(Clients) * framesPerClient || !import.failures.isEmpty()) {
            state.SkipWithError(QStringLiteral("%1 acknowledged, %2 refused, %3 connections broken; import: %4")
                                    .arg(load.acknowledged)
                                    .arg(load.refused)
                                    .arg(load.broken)
                                    .arg(import.failures.join("; "))
                                    .toStdString()
                                    .c_str());
            return;
        }
        state.SetIterationTime(load.seconds);
        state.counters["frames_per_s"] = double(load.acknowledged) / load.seconds;
        state.counters["p50_ms"] = load.percentileMs(50);
        state.counters["p99_ms"] = load.percentileMs(99);
        state.counters["import_frames_per_s"] = double(load.acknowledged) / importSeconds;
    }
}

}  // namespace

// Each client a station of its own: a commit writes the passes and levels of every station in it.
BENCHMARK_CAPTURE(servedFrames, sqlite_64_stations, false, 64, 0)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Four stations' forwarders (an outbox sent again, a log replayed) on 16 connections each.
BENCHMARK_CAPTURE(servedFrames, sqlite_4_stations, false, 4, 0)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(servedFrames, sqlite_64_stations_1000_idle, false, 64, 1000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(servedFrames, postgres_64_stations, true, 64, 0)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(servedFrames, postgres_4_stations, true, 4, 0)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
