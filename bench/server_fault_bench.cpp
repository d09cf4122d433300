// The telemetry server's faults under load, with 64 keep-alive clients submitting distinct frames
// by SiDS (bench/sids_frames.h): the server killed (SIGKILL) amid the load and started again on the
// same archive; PostgreSQL stopped for 10 s amid the load (the clients send a 503 again after a
// pause, as a submitter with an outbox does); malformed submissions and 10 MB bodies among the good
// ones. Each run then reads the archive: every frame answered 2xx must be there (`lost` counts
// those that are not). The PostgreSQL cases run when TUVRAK_BENCH_POSTGRES names a server:
//   bench/run_archive_bench.sh build/bench/server_fault_bench --benchmark_repetitions=5
#include "archive/archive_database.h"
#include "http_load.h"
#include "server_process.h"
#include "sids_frames.h"
#include "test_archive.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSqlQuery>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <csignal>
#include <thread>

namespace {

using namespace sidsframes;

constexpr int FramesPerClient = 300;
constexpr int FramesPerClientOnPostgres = 100;
constexpr long long KillAfterAcknowledged = 4000;
constexpr long long StopAfterAcknowledged = 1000;
constexpr auto PostgresStopped = std::chrono::seconds(10);
constexpr int MalformedEvery = 8;  // a client's every 8th submission is malformed
constexpr int LargeBodies = 20;  // 10 MB bodies posted during the load
constexpr size_t LargeBodyBytes = 10 * 1024 * 1024;

// Whether the case can run: a PostgreSQL case needs a server.
bool canRun(benchmark::State& state, bool postgres)
{
    if (postgres && qEnvironmentVariable("TUVRAK_BENCH_POSTGRES").isEmpty()) {
        state.SkipWithError("TUVRAK_BENCH_POSTGRES names no server");
        return false;
    }
    return true;
}

// Waits until count frames are acknowledged, for two minutes at most; whether they were.
bool waitFor(const std::atomic<long long>& acknowledged, long long count)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (acknowledged < count && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return acknowledged >= count;
}

// The acknowledged frames that the archive does not hold (by station and reception time); -1 when
// it cannot be read.
long long lostFrames(const QString& archive, const HttpLoadResult& load, int stations)
{
    QString error;
    const auto database = tuvrak::ArchiveDatabase::openForReading(archive, &error);
    if (!database)
        return -1;
    QSqlQuery query(database->db());
    if (!query.exec("SELECT s.name, r.time_ms FROM receptions r JOIN stations s ON s.id = r.station_id"))
        return -1;
    QSet<std::pair<QString, qint64>> held;
    while (query.next())
        held.insert({query.value(0).toString(), query.value(1).toLongLong()});
    long long lost = 0;
    for (size_t c = 0; c < load.statuses.size(); ++c) {
        for (size_t i = 0; i < load.statuses[c].size(); ++i) {
            if (load.statuses[c][i] / 100 == 2 && !held.contains({station(int(c), stations), timeOf(int(c), int(i))}))
                ++lost;
        }
    }
    return lost;
}

using Bodies = std::vector<std::vector<std::string>>;

// The clients submitting their bodies to the server on a thread of their own; load holds what came
// of it once the thread is joined.
std::thread submitInBackground(const servertest::ServerProcess& server, const Bodies& bodies, HttpLoadOptions options,
                               HttpLoadResult& load)
{
    const QUrl url(server.url({}));
    return std::thread([&bodies, &load, url, options] {
        load = runHttpLoad(
            url.host().toStdString(), url.port(), Clients, int(bodies.front().size()), "/api/telemetry/",
            [&](int c, int i) { return bodies[size_t(c)][size_t(i)]; }, options);
    });
}

bool started(benchmark::State& state, servertest::ServerProcess& server)
{
    if (server.start())
        return true;
    state.SkipWithError("the server did not start");
    return false;
}

// Kills the server once KillAfterAcknowledged frames are answered, starts it again on the archive and
// counts the acknowledged frames it lost.
void killedAmidLoad(benchmark::State& state, bool postgres)
{
    if (!canRun(state, postgres))
        return;
    const int framesPerClient = postgres ? FramesPerClientOnPostgres : FramesPerClient;
    const auto bodies = submissions(framesPerClient, Clients);
    QTemporaryDir dir;
    int run = 0;
    for (auto _ : state) {
        const QString archive = freshArchive(postgres, dir, QStringLiteral("killed%1").arg(++run));
        servertest::ServerProcess server(archive, "SERVER_RATE=0\n");
        if (!started(state, server))
            return;
        std::atomic<long long> acknowledged = 0;
        HttpLoadResult load;
        std::thread clients = submitInBackground(server, bodies, {false, &acknowledged}, load);
        waitFor(acknowledged, KillAfterAcknowledged);
        server.signal(SIGKILL);
        clients.join();
        server.waitForExit();

        QElapsedTimer restart;
        restart.start();
        servertest::ServerProcess again(archive, "SERVER_RATE=0\n");
        if (!started(state, again))
            return;
        const double restartMs = double(restart.nsecsElapsed()) / 1e6;
        again.signal(SIGTERM);
        again.waitForExit();
        const long long lost = lostFrames(archive, load, Clients);
        state.SetIterationTime(load.seconds);
        state.counters["acknowledged"] = double(load.acknowledged);
        state.counters["lost"] = double(lost);
        state.counters["restart_ms"] = restartMs;
        if (lost != 0) {
            state.SkipWithError(QStringLiteral("%1 acknowledged frames lost").arg(lost).toStdString().c_str());
            return;
        }
    }
}

// Stops the PostgreSQL server for 10 s once StopAfterAcknowledged frames are answered; the clients
// send each 503 again until it is answered 201.
void postgresStoppedAmidLoad(benchmark::State& state)
{
    if (!canRun(state, true))
        return;
    const auto bodies = submissions(FramesPerClientOnPostgres, Clients);
    QTemporaryDir dir;
    int run = 0;
    for (auto _ : state) {
        const QString archive = freshArchive(true, dir, QStringLiteral("stopped%1").arg(++run));
        servertest::ServerProcess server(archive, "SERVER_RATE=0\n");
        if (!started(state, server))
            return;
        std::atomic<long long> acknowledged = 0;
        HttpLoadResult load;
        std::thread clients = submitInBackground(server, bodies, {true, &acknowledged}, load);
        waitFor(acknowledged, StopAfterAcknowledged);
        const bool stopped = pgCluster("stop") == 0;
        std::this_thread::sleep_for(PostgresStopped);
        const long long before = acknowledged;
        QElapsedTimer resumed;
        resumed.start();
        // Another cluster on this machine may have taken the stopped one's port meanwhile.
        const bool restarted = pgCluster("start") == 0 && waitFor(acknowledged, before + 1);
        const double resumeMs = double(resumed.nsecsElapsed()) / 1e6;
        clients.join();
        server.signal(SIGTERM);
        server.waitForExit();
        const long long lost = lostFrames(archive, load, Clients);
        state.SetIterationTime(load.seconds);
        state.counters["acknowledged"] = double(load.acknowledged);
        state.counters["answered_503"] = double(load.unavailable);
        state.counters["resumed_ms"] = resumeMs;
        state.counters["lost"] = double(lost);
        if (!stopped || !restarted || lost != 0 || load.acknowledged != qint64(Clients) * FramesPerClientOnPostgres
            || load.refused != 0 || load.broken != 0) {
            state.SkipWithError(
                QStringLiteral(
                    "stopped %1, started and answering again %2; %3 acknowledged, %4 refused, %5 broken, %6 lost")
                    .arg(stopped)
                    .arg(restarted)
                    .arg(load.acknowledged)
                    .arg(load.refused)
                    .arg(load.broken)
                    .arg(lost)
                    .toStdString()
                    .c_str());
            return;
        }
    }
}

// A submission that is refused with 400, one of several kinds in turn.
std::string malformed(int client, int i)
{
    switch ((client + i) % 4) {
    case 0: return "noradID=99999&source=ST1&timestamp=2026-12-11T14:40:00.000Z";  // no frame
    case 1: return "noradID=99999&source=ST1&timestamp=2026-12-11T14:40:00.000Z&frame=abc";  // odd length
    case 2: return "noradID=99999&source=ST1&timestamp=2026-12-11T14:40:00.000Z&frame=zz00";  // not hex
    default:
        return "noradID=99999&source=ST1&timestamp=yesterday&frame=" + content(client, i).mid(1).toHex().toStdString();
    }
}

// Every client's MalformedEvery-th submission is malformed, and LargeBodies 10 MB bodies are posted
// meanwhile: the good ones are all acknowledged, the others refused, and no connection breaks.
void malformedAmongGood(benchmark::State& state)
{
    const auto bodies = submissions(FramesPerClient, Clients);
    const auto isBad = [](int i) { return i % MalformedEvery == MalformedEvery - 1; };
    QTemporaryDir dir;
    int run = 0;
    for (auto _ : state) {
        const QString archive = freshArchive(false, dir, QStringLiteral("malformed%1").arg(++run));
        servertest::ServerProcess server(archive, "SERVER_RATE=0\n");
        if (!started(state, server))
            return;
        const QUrl url(server.url({}));
        std::vector<int> large;
        std::thread largeBodies([&] {
            for (int n = 0; n < LargeBodies; ++n)
                large.push_back(postLargeBody(url.host().toStdString(), url.port(), "/api/telemetry/", LargeBodyBytes));
        });
        const HttpLoadResult load =
            runHttpLoad(url.host().toStdString(), url.port(), Clients, FramesPerClient, "/api/telemetry/",
                        [&](int c, int i) { return isBad(i) ? malformed(c, i) : bodies[size_t(c)][size_t(i)]; });
        largeBodies.join();
        server.signal(SIGTERM);
        server.waitForExit();
        long long wrong = 0;  // answers other than 201 to a good one and 400 to a bad one
        long long good = 0;
        for (const auto& statuses : load.statuses) {
            for (size_t i = 0; i < statuses.size(); ++i) {
                good += isBad(int(i)) ? 0 : 1;
                wrong += statuses[i] != (isBad(int(i)) ? 400 : 201);
            }
        }
        const auto tooLarge = std::count(large.begin(), large.end(), 413);
        state.SetIterationTime(load.seconds);
        state.counters["good_frames_per_s"] = double(good) / load.seconds;
        state.counters["p99_ms"] = load.percentileMs(99);
        state.counters["refused_400"] = double(load.refused);
        state.counters["refused_413"] = double(tooLarge);
        if (wrong != 0 || load.broken != 0 || tooLarge != LargeBodies) {
            state.SkipWithError(QStringLiteral("%1 wrong answers, %2 connections broken, %3 of %4 large bodies refused")
                                    .arg(wrong)
                                    .arg(load.broken)
                                    .arg(tooLarge)
                                    .arg(LargeBodies)
                                    .toStdString()
                                    .c_str());
            return;
        }
    }
}

}  // namespace

BENCHMARK_CAPTURE(killedAmidLoad, sqlite, false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(killedAmidLoad, postgres, true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(postgresStoppedAmidLoad)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(malformedAmongGood)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
