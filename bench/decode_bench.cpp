// Decoding throughput against a bare KISS deframer over the same bytes, and the record table's
// memory per record.
#include "decoding/decoding_session.h"
#include "decoding/frame_decoder.h"
#include "decoding/status_panel_state.h"
#include "log_builder.h"
#include "telemetry/record_table.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <map>
#include <optional>
#include <random>
#include <vector>

using namespace tuvrak;

using namespace logbuilder;

namespace {
constexpr int TelemetryPerStamp = 10;
constexpr std::array<int, 5> LayoutLengths = {53, 27, 36, 51, 64};

struct Log {
    QByteArray bytes;
    qint64 frames = 0;
};

// A ground station's night: a text stamp before every tenth frame, the five layouts in turn, and
// random payload bytes around the fields, so FEND and FESC escapes occur as often as in real data.
Log makeLog(int telemetryFrames)
{
    std::mt19937 random(1439976000);
    Log log;
    log.bytes.reserve(qsizetype(telemetryFrames) * 60);
    quint32 time = 0x55D44A40;
    for (int i = 0; i < telemetryFrames; ++i, time += 10) {
        if (i % TelemetryPerStamp == 0) {
            const QByteArray stamp = QStringLiteral("2015-08-19 %1:%2:%3.123 UTC")
                                         .arg(time / 3600 % 24, 2, 10, QLatin1Char('0'))
                                         .arg(time / 60 % 60, 2, 10, QLatin1Char('0'))
                                         .arg(time % 60, 2, 10, QLatin1Char('0'))
                                         .toLatin1();
            log.bytes += kissFrame(stampContent(stamp));
            ++log.frames;
        }
        const int length = LayoutLengths[size_t(i) % LayoutLengths.size()];
        QByteArray c = telemetryContent(length);
        for (int p = 19; p < length; ++p)
            c[p - 1] = char(random());
        if (length == 27) {
            putUInt16(c, 24, quint16(1300 + random() % 200));
        } else {
            const int timeAt = length == 36 ? 22 : length == 51 ? 37 : length == 53 ? 39 : 45;
            putUInt32(c, timeAt, time);
            putUInt16(c, timeAt + 5, quint16(1300 + random() % 200));
            putUInt16(c, timeAt + 8, quint16(1550 + random() % 200));
            c[timeAt + 10] = char(i);
            if (length != 36)
                putText(c, 25, QByteArrayView("TUVRAK-1 DE GROUND1").first(length == 51 ? 11 : length == 53 ? 13 : 19));
        }
        log.bytes += kissFrame(c);
        ++log.frames;
    }
    return log;
}

const Log& cachedLog(int telemetryFrames)
{
    static std::map<int, Log> logs;
    auto it = logs.find(telemetryFrames);
    if (it == logs.end())
        it = logs.emplace(telemetryFrames, makeLog(telemetryFrames)).first;
    return it->second;
}

// The local limit: split at FEND and unescape into a reused buffer, nothing else.
qint64 bareDeframe(QByteArrayView bytes, std::vector<quint8>& frame)
{
    qint64 frames = 0;
    bool escaped = false;
    for (const char c : bytes) {
        const auto b = quint8(c);
        if (b == FEND) {
            frames += frame.empty() ? 0 : 1;
            frame.clear();
            escaped = false;
        } else if (escaped) {
            frame.push_back(b == TFEND ? FEND : b == TFESC ? FESC : b);
            escaped = false;
        } else if (b == FESC) {
            escaped = true;
        } else {
            frame.push_back(b);
        }
    }
    return frames;
}

// CPU time of this thread: the ratio to the deframer stays meaningful on a busy machine.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double secondsOf(auto&& work)
{
    const double start = threadSeconds();
    work();
    return threadSeconds() - start;
}

double bestDeframeSeconds(QByteArrayView bytes)
{
    std::vector<quint8> frame;
    frame.reserve(FrameBufferSize);
    double best = 1e9;
    for (int run = 0; run < 5; ++run)
        best = std::min(best, secondsOf([&] { benchmark::DoNotOptimize(bareDeframe(bytes, frame)); }));
    return best;
}

// Decodes the log into a fresh table per iteration, as on the first load of a program run, and
// reports throughput, memory per record and the time against the bare deframer's. fresh() prepares
// an iteration outside the clock; decode() returns the table it filled.
template <typename Fresh, typename Decode>
void runDecode(benchmark::State& state, const Log& log, Fresh&& fresh, Decode&& decode)
{
    double best = 1e9;
    const RecordTable* filled = nullptr;
    for (auto _ : state) {
        fresh();
        best = std::min(best, secondsOf([&] { filled = &decode(); }));
    }
    const RecordTable& table = *filled;
    state.SetBytesProcessed(qint64(state.iterations()) * log.bytes.size());
    state.counters["frames/s"] = benchmark::Counter(double(log.frames), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["records"] = table.recordCount();
    state.counters["bytes/record"] = double(table.memoryUsage()) / table.recordCount();
    state.counters["x_deframer"] = best / bestDeframeSeconds(log.bytes);
}

// Assembler, layouts, record table and status panel over the log in memory.
void DecodeFromMemory(benchmark::State& state)
{
    const Log& log = cachedLog(int(state.range(0)));
    StatusPanelState panel;
    RecordTable table;
    runDecode(
        state, log, [&] { table = RecordTable(); },
        [&]() -> const RecordTable& {
            decodeBytes(log.bytes, table, panel);
            return table;
        });
}
BENCHMARK(DecodeFromMemory)->Arg(100000)->Arg(1000000)->ArgName("telemetry")->Unit(benchmark::kMillisecond);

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
        state, log, [&] { session.emplace(); },
        [&]() -> const RecordTable& {
            session->startLogs({file.fileName()});
            session->runToEnd();
            return session->table();
        });
}
BENCHMARK(DecodeSessionFromDisk)->Arg(100000)->Arg(1000000)->ArgName("telemetry")->Unit(benchmark::kMillisecond);

void BareDeframer(benchmark::State& state)
{
    const Log& log = cachedLog(int(state.range(0)));
    std::vector<quint8> frame;
    frame.reserve(FrameBufferSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(bareDeframe(log.bytes, frame));
    state.SetBytesProcessed(qint64(state.iterations()) * log.bytes.size());
    state.counters["frames/s"] = benchmark::Counter(double(log.frames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BareDeframer)->Arg(100000)->Arg(1000000)->ArgName("telemetry")->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
