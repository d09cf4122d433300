// Live reception: a frame written to a loopback KISS server until its record is in the session's
// table and the panel state shows it; the session's throughput over loopback against the file
// decode of the same bytes; a followed log's append-to-record latency.
#include "log_builder.h"
#include "session/decoding_session.h"
#include "session/followed_log_source.h"
#include "session/session_log_source.h"
#include "session/tcp_kiss_source.h"
#include "telemetry/channels.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace tuvrak;
using namespace logbuilder;

namespace {
using Clock = std::chrono::steady_clock;
// Frame n carries FirstTime + n in its time field, which ArrivalClock subtracts back into n.
constexpr quint32 FirstTime = 1439975000;

// A 53-byte telemetry frame whose time field numbers it.
QByteArray numberedFrame(quint32 n)
{
    // The voltage raw value cycles through 1000 to 1999 with n.
    QByteArray content = telemetryContent(53);
    putUInt32(content, 39, FirstTime + n);
    putUInt16(content, 44, quint16(1000 + n % 1000));
    return kissFrame(content);
}

// p is a share from 0 to 1: of 50 values, 0.99 gives index 49, the largest; no values give 0.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// Stamps the moment each new record is in the table with the panel showing it: checked whenever
// the event loop is about to sleep, i.e. after the session has decoded what was waiting.
class ArrivalClock {
public:
    ArrivalClock(const DecodingSession& session, int frames)
        : session_(session)
        , arrived_(size_t(frames))
    {
        // instance() with no thread is the current thread's dispatcher, so checks run on the
        // thread that builds the clock, where the session's loop runs.
        connection_ = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                       [this] { check(); });
    }
    // Disconnecting keeps the lambda, which holds this, from running after the clock is gone.
    ~ArrivalClock() { QObject::disconnect(connection_); }

    // Records are numbered from 1, so the new ones are seen_ + 1 through count.
    void check()
    {
        const int count = session_.table().recordCount();
        if (count <= seen_)
            return;
        const auto now = Clock::now();
        // Only the newest record is checked: the panel's time text must equal that record's time
        // formatted by the same ValueText.
        const double time = session_.table().value(count, TimeChannel);
        if (session_.panel().valueText(TimeChannel) != texts_.channelText(TimeChannel, time))
            panelLagged_ = true;
        for (int n = seen_ + 1; n <= count; ++n) {
            // Records whose time lies outside the frames sent are skipped.
            const auto index = size_t(session_.table().value(n, TimeChannel) - FirstTime);
            if (index < arrived_.size())
                arrived_[index] = now;
        }
        seen_ = count;
    }
    bool complete() const { return seen_ >= int(arrived_.size()); }
    bool panelLagged() const { return panelLagged_; }
    const std::vector<Clock::time_point>& arrived() const { return arrived_; }

private:
    const DecodingSession& session_;
    const ValueText texts_;
    std::vector<Clock::time_point> arrived_;
    int seen_ = 0;
    bool panelLagged_ = false;
    QMetaObject::Connection connection_;
};

// Pairs by index, so arrived must have at least as many entries as sent.
std::vector<double> latenciesMs(const std::vector<Clock::time_point>& sent,
                                const std::vector<Clock::time_point>& arrived)
{
    std::vector<double> ms;
    for (size_t i = 0; i < sent.size(); ++i)
        ms.push_back(std::chrono::duration<double, std::milli>(arrived[i] - sent[i]).count());
    return ms;
}

// The KISS server runs on its own thread with Qt's blocking socket calls, as another program would.
class LoopbackServer {
public:
    LoopbackServer() { listening_.store(false); }
    ~LoopbackServer() { join(); }

    // Waits for the server to have closed the connection; sent() is complete after it.
    void join()
    {
        if (thread_.joinable())
            thread_.join();
    }

    // Serves the frames one by one at the given rate, then closes.
    void serveAtRate(std::vector<QByteArray> frames, double framesPerSecond)
    {
        // Sized here, before the thread starts, so the thread only writes into existing slots.
        sent_.resize(frames.size());
        run([this, frames = std::move(frames), framesPerSecond](QTcpSocket& socket) {
            const auto start = Clock::now();
            for (size_t i = 0; i < frames.size(); ++i) {
                // Sleeping until an absolute time keeps delays from adding up: at 10 frames a
                // second, frame 5 goes at 0.5 s.
                std::this_thread::sleep_until(start + std::chrono::duration<double>(double(i) / framesPerSecond));
                sent_[i] = Clock::now();
                socket.write(frames[i]);
                // The thread has no event loop, so the blocking wait is what sends the bytes.
                socket.waitForBytesWritten(10000);
            }
        });
    }

    // Serves the bytes as fast as the connection takes them, then closes.
    void serveAll(QByteArray bytes)
    {
        run([bytes = std::move(bytes)](QTcpSocket& socket) {
            // Writes in 256 KiB pieces and waits while more than 1 MiB is queued, bounding what
            // sits in memory.
            constexpr qsizetype Piece = 256 * 1024;
            for (qsizetype at = 0; at < bytes.size(); at += Piece) {
                socket.write(bytes.constData() + at, std::min(Piece, bytes.size() - at));
                while (socket.bytesToWrite() > 4 * Piece && socket.waitForBytesWritten(10000)) { }
            }
        });
    }

    quint16 port() const { return port_; }
    const std::vector<Clock::time_point>& sent() const { return sent_; }

private:
    template <typename Send> void run(Send send)
    {
        thread_ = std::thread([this, send = std::move(send)] {
            QTcpServer server;
            // Listening on port 0 lets the system choose; port_ is set before listening_ becomes
            // true.
            server.listen(QHostAddress::LocalHost);
            port_ = server.serverPort();
            listening_.store(true);
            // With no client within ten seconds, the thread ends without serving.
            if (!server.waitForNewConnection(10000))
                return;
            QTcpSocket* socket = server.nextPendingConnection();
            send(*socket);
            // Flushing, disconnecting and waiting lets the client see the stream end, which
            // finishes a TCP session.
            while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(10000)) { }
            socket->disconnectFromHost();
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->waitForDisconnected(10000);
        });
        // Returns only once port_ is set, so port() is valid right after serveAtRate or serveAll.
        while (!listening_.load())
            std::this_thread::yield();
    }

    std::thread thread_;
    std::atomic<bool> listening_;
    quint16 port_ = 0;
    std::vector<Clock::time_point> sent_;
};

void runUntilFinished(DecodingSession& session)
{
    QEventLoop loop;
    QObject::connect(&session, &DecodingSession::finished, &loop, &QEventLoop::quit);
    // A session already stopped would never emit finished, so the loop runs only while it is
    // running.
    if (session.isRunning())
        loop.exec();
}

// Each iteration builds a fresh directory, server and session; the TCP source is wrapped in
// SessionLogSource, which writes a log into the directory.
void BM_SocketLatency(benchmark::State& state)
{
    const double rate = double(state.range(0));
    const int count = int(state.range(1));
    std::vector<double> all;
    bool panelLagged = false;
    for (auto _ : state) {
        QTemporaryDir dir;
        std::vector<QByteArray> frames;
        for (int i = 0; i < count; ++i)
            frames.push_back(numberedFrame(quint32(i)));
        LoopbackServer server;
        server.serveAtRate(std::move(frames), rate);
        DecodingSession session;
        ArrivalClock clock(session, count);
        std::vector<std::unique_ptr<ByteSource>> sources;
        sources.push_back(std::make_unique<SessionLogSource>(
            std::make_unique<TcpKissSource>(QStringLiteral("127.0.0.1"), server.port()),
            SessionLogPlace{dir.path(), {}}));
        session.start(std::move(sources));
        runUntilFinished(session);
        // Catches records decoded after the last time the loop went to sleep.
        clock.check();
        server.join();
        if (!clock.complete()) {
            state.SkipWithError("records missing");
            return;
        }
        const auto ms = latenciesMs(server.sent(), clock.arrived());
        all.insert(all.end(), ms.begin(), ms.end());
        // A lag in any iteration fails the run, but only after the counters are set.
        panelLagged = panelLagged || clock.panelLagged();
    }
    state.counters["p50_ms"] = percentile(all, 0.50);
    state.counters["p99_ms"] = percentile(all, 0.99);
    state.counters["max_ms"] = percentile(all, 1.0);
    if (panelLagged)
        state.SkipWithError("the panel state lagged behind the table");
}
// 50 frames at 10 a second take about 5 s, and 3,000 at 1,000 a second about 3 s.
BENCHMARK(BM_SocketLatency)
    ->Args({10, 50})
    ->Args({1000, 3000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SocketThroughput(benchmark::State& state)
{
    const int count = int(state.range(0));
    double socketSeconds = 0;
    double fileSeconds = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes += numberedFrame(quint32(i));
        LoopbackServer server;
        QElapsedTimer timer;
        // The socket time starts before serveAll, so it covers the server thread's start and the
        // connection too.
        timer.start();
        server.serveAll(std::move(bytes));
        DecodingSession live;
        std::vector<std::unique_ptr<ByteSource>> sources;
        sources.push_back(std::make_unique<SessionLogSource>(
            std::make_unique<TcpKissSource>(QStringLiteral("127.0.0.1"), server.port()),
            SessionLogPlace{dir.path(), {}}));
        live.start(std::move(sources));
        runUntilFinished(live);
        socketSeconds += double(timer.nsecsElapsed()) / 1e9;
        if (live.table().recordCount() != count) {
            state.SkipWithError("records missing");
            return;
        }

        DecodingSession file;
        timer.restart();
        // Decodes the log the live session wrote, i.e. the same bytes as received.
        file.startLogs({live.currentLogPath()});
        file.runToEnd();
        fileSeconds += double(timer.nsecsElapsed()) / 1e9;
        if (file.table().recordCount() != count) {
            state.SkipWithError("file records missing");
            return;
        }
    }
    const double iterations = double(state.iterations());
    state.counters["socket_frames_per_s"] = double(count) * iterations / socketSeconds;
    state.counters["file_frames_per_s"] = double(count) * iterations / fileSeconds;
    // A socket run of 4 s and a file run of 1 s give 0.25.
    state.counters["x_file"] = fileSeconds / socketSeconds;
}
BENCHMARK(BM_SocketThroughput)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Appends one frame at a time to a followed log at uneven intervals (so appends fall anywhere
// within the periodic check's second).
void BM_FollowLatency(benchmark::State& state)
{
    const bool watcher = state.range(0) != 0;
    const int count = int(state.range(1));
    std::vector<double> all;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("growing.kss"));
        // Creates the empty file before the source starts following it.
        QFile(path).open(QIODevice::WriteOnly);
        DecodingSession session;
        ArrivalClock clock(session, count);
        auto source = std::make_unique<FollowedLogSource>(path);
        source->setWatcherEnabled(watcher);
        std::vector<std::unique_ptr<ByteSource>> sources;
        sources.push_back(std::move(source));
        session.start(std::move(sources));
        std::vector<Clock::time_point> sent(static_cast<size_t>(count));
        std::thread writer([&] {
            QFile file(path);
            // Unbuffered, so each frame reaches the file at write time and its stamp marks the
            // append.
            file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
            for (int i = 0; i < count; ++i) {
                // With the watcher, 20 to 48 ms in a cycle of five; without, 230 to 812 ms in a
                // cycle of seven, e.g. i = 3 waits 230 + 291 = 521 ms.
                std::this_thread::sleep_for(std::chrono::milliseconds(watcher ? 20 + 7 * (i % 5) : 230 + 97 * (i % 7)));
                sent[size_t(i)] = Clock::now();
                file.write(numberedFrame(quint32(i)));
            }
        });
        QEventLoop loop;
        QTimer poll;
        QElapsedTimer limit;
        limit.start();
        // Every 50 ms the loop ends once all records are in, or after two minutes.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (clock.complete() || limit.elapsed() > 120000)
                loop.quit();
        });
        poll.start(50);
        loop.exec();
        writer.join();
        // The session is stopped only once the writer is done, then waited on until finished.
        session.stop();
        runUntilFinished(session);
        if (!clock.complete()) {
            state.SkipWithError("records missing");
            return;
        }
        const auto ms = latenciesMs(sent, clock.arrived());
        all.insert(all.end(), ms.begin(), ms.end());
    }
    state.counters["p50_ms"] = percentile(all, 0.50);
    state.counters["p99_ms"] = percentile(all, 0.99);
    state.counters["max_ms"] = percentile(all, 1.0);
}
// 100 frames at watcher pace, or 30 at the slower pace, about 16 s in all.
BENCHMARK(BM_FollowLatency)
    ->ArgNames({"watcher", "frames"})
    ->Args({1, 100})
    ->Args({0, 30})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
}  // namespace
