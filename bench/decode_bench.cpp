// Decoding throughput against a bare KISS deframer over the same bytes, and the record table's
// memory per record.
#include "frames/frame_decoder.h"
#include "frames/status_panel_state.h"
#include "log_builder.h"
#include "session/decoding_session.h"
#include "telemetry/record_table.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>

using namespace tuvrak;

using namespace logbuilder;

namespace {
constexpr int TelemetryPerStamp = 10;

using Log = NightLog;

const Log& cachedLog(int telemetryFrames)
{
    static std::map<int, Log> logs;
    auto it = logs.find(telemetryFrames);
    if (it == logs.end())
        it = logs.emplace(telemetryFrames, nightLog(telemetryFrames, TelemetryPerStamp)).first;
    return it->second;
}

const quint8* findByte(const quint8* from, const quint8* to, quint8 byte)
{
    const void* hit = std::memchr(from, byte, size_t(to - from));
    return hit ? static_cast<const quint8*>(hit) : to;
}

// The local limit: FEND and FESC found with memchr, the runs between them unescaped with memcpy
// into a reused buffer as long as the log, nothing else.
qint64 bareDeframe(QByteArrayView bytes, quint8* frame)
{
    const auto* next = reinterpret_cast<const quint8*>(bytes.data());
    const auto* const end = next + bytes.size();
    qint64 frames = 0;
    for (;;) {
        const quint8* const fend = findByte(next, end, FEND);
        if (fend == end)
            return frames;
        quint8* out = frame;
        for (;;) {
            const quint8* const fesc = findByte(next, fend, FESC);
            std::memcpy(out, next, size_t(fesc - next));
            out += fesc - next;
            if (fesc + 1 >= fend)
                break;
            const quint8 b = fesc[1];
            *out++ = b == TFEND ? FEND : b == TFESC ? FESC : b;
            next = fesc + 2;
        }
        frames += out != frame ? 1 : 0;
        next = fend + 1;
    }
}

// Room for the longest frame the bytes can hold; only the pages the frames reach are ever touched.
std::unique_ptr<quint8[]> frameBuffer(QByteArrayView bytes)
{
    return std::make_unique_for_overwrite<quint8[]>(size_t(bytes.size()));
}

// CPU time of this thread: the ratio to the deframer stays meaningful on a busy machine.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The best thread CPU time and the best real time of a piece of work run several times.
struct BestTimes {
    double thread = 1e9;
    double wall = 1e9;

    void run(auto&& work)
    {
        const double threadStart = threadSeconds();
        const double wallStart = wallSeconds();
        work();
        wall = std::min(wall, wallSeconds() - wallStart);
        thread = std::min(thread, threadSeconds() - threadStart);
    }
};

BestTimes bestDeframeTimes(QByteArrayView bytes)
{
    const auto frame = frameBuffer(bytes);
    BestTimes best;
    for (int run = 0; run < 5; ++run)
        best.run([&] { benchmark::DoNotOptimize(bareDeframe(bytes, frame.get())); });
    return best;
}

// Decodes the log per iteration and reports throughput, memory per record and the time against the
// bare deframer's: this thread's CPU time (x_deframer) and the real time (x_deframer_wall), which
// differ when the table's next chunks are made ready on another thread. With reload 0 every iteration decodes into a
// fresh table, as the first load of a program run does (the system hands out and clears its memory anew); with reload 1
// the table of an earlier load is reset and its storage reused, as when a log is opened again. fresh(reload) prepares
// an iteration outside the clock; decode() returns the table it filled.
template <typename Fresh, typename Decode>
void runDecode(benchmark::State& state, const Log& log, Fresh&& fresh, Decode&& decode)
{
    const bool reload = state.range(1) != 0;
    if (reload) {
        fresh(false);
        decode();
    }
    BestTimes best;
    const RecordTable* filled = nullptr;
    for (auto _ : state) {
        fresh(reload);
        best.run([&] { filled = &decode(); });
    }
    const RecordTable& table = *filled;
    state.SetBytesProcessed(qint64(state.iterations()) * log.bytes.size());
    state.counters["frames/s"] = benchmark::Counter(double(log.frames), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["records"] = table.recordCount();
    state.counters["bytes/record"] = double(table.memoryUsage()) / table.recordCount();
    const BestTimes deframer = bestDeframeTimes(log.bytes);
    state.counters["x_deframer"] = best.thread / deframer.thread;
    state.counters["x_deframer_wall"] = best.wall / deframer.wall;
}

// Assembler, layouts, record table and status panel over the log in memory.
void DecodeFromMemory(benchmark::State& state)
{
    const Log& log = cachedLog(int(state.range(0)));
    StatusPanelState panel;
    RecordTable table;
    runDecode(
        state, log,
        [&](bool reload) {
            if (reload)
                table.reset();
            else
                table = RecordTable();
        },
        [&]() -> const RecordTable& {
            decodeBytes(log.bytes, table, panel);
            return table;
        });
}
BENCHMARK(DecodeFromMemory)
    ->ArgsProduct({{100000, 1000000, 10000000}, {0, 1}})
    ->ArgNames({"telemetry", "reload"})
    ->Unit(benchmark::kMillisecond);

// The whole session from a file (page cache): buffered reads, a stop check per frame, the
// throttled signals.
void DecodeSessionFromDisk(benchmark::State& state)
{
    const Log& log = cachedLog(int(state.range(0)));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("bench.kss")));
    if (!file.open(QIODevice::WriteOnly) || file.write(log.bytes) != log.bytes.size()) {
        state.SkipWithError("cannot write the log");
        return;
    }
    file.close();
    std::optional<DecodingSession> session;
    runDecode(
        state, log,
        [&](bool reload) {
            if (!reload)
                session.emplace();
        },
        [&]() -> const RecordTable& {
            session->startLogs({file.fileName()});
            session->runToEnd();
            return session->table();
        });
}
BENCHMARK(DecodeSessionFromDisk)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"telemetry", "reload"})
    ->Unit(benchmark::kMillisecond);

void BareDeframer(benchmark::State& state)
{
    const Log& log = cachedLog(int(state.range(0)));
    const auto frame = frameBuffer(log.bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(bareDeframe(log.bytes, frame.get()));
    state.SetBytesProcessed(qint64(state.iterations()) * log.bytes.size());
    state.counters["frames/s"] = benchmark::Counter(double(log.frames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BareDeframer)->Arg(100000)->Arg(1000000)->ArgName("telemetry")->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
