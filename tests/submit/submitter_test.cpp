/*
 * Tests SidsSubmitter against a real ServerProcess and against ScriptedPeer. It checks that
 * acknowledged frames land in the archive under their station, and that an unreachable server is
 * retried with doubling delays. It also checks that Retry-After is obeyed and capped, that
 * refusals stay in the outbox until resent, and that the outbox on disk outlives its submitter.
 * Retries go through HeldTimer, so the test reads each requested delay and decides when the retry
 * runs. The clock is pinned to FirstMs.
 */
#include "archive/archive_reader.h"
#include "live_wait.h"
#include "log_builder.h"
#include "scripted_peer.h"
#include "server_process.h"
#include "submit/sids_submitter.h"
#include "test_archive.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace tuvrak;
using namespace servertest;

namespace {
constexpr qint64 FirstMs = 1748772000000;  // 2025-06-01T10:00:00Z

// Retries wait for the test, which sees how long each would have waited.
struct HeldRetries {
    // One delay per start() call, in the order the submitter asked for them.
    QList<qint64> delays;
    std::function<void()> pending;

    // Clears pending before calling it, so a retry that schedules another leaves a fresh pending
    // behind. It needs a retry to be pending.
    void fire() { std::exchange(pending, nullptr)(); }
};

class HeldTimer : public RetryTimer {
public:
    explicit HeldTimer(HeldRetries& held)
        : held_(held)
    {
    }
    // No real timer is started; the request is only recorded for the test.
    void start(qint64 ms, std::function<void()> fire) override
    {
        held_.delays.append(ms);
        held_.pending = std::move(fire);
    }

private:
    // Held by reference, so the HeldRetries must outlive this timer; the fixture member does.
    HeldRetries& held_;
};

// A frame with the satellite's clock, received clock seconds after FirstMs.
OutboxEntry entry(const QString& url, quint32 clock, const QString& source = QStringLiteral("OK1TVR"))
{
    QByteArray content = logbuilder::telemetryContent(36);
    // The clock value both makes entries distinct and sets timeMs. For example, clock 2 gives
    // FirstMs + 2000.
    logbuilder::putUInt32(content, 22, clock);
    logbuilder::putUInt16(content, 27, 2750);
    OutboxEntry entry;
    entry.url = url;
    entry.noradId = 99999;
    entry.source = source;
    entry.timeMs = FirstMs + clock * 1000;
    // Drops the content's first byte, the KISS command byte, and keeps the frame itself.
    entry.frame = content.mid(1);
    entry.position = GeoPosition{48.2, 16.4};
    return entry;
}

QList<OutboxEntry> entries(const QString& url, quint32 first, int count)
{
    QList<OutboxEntry> list;
    for (int i = 0; i < count; ++i)
        list.append(entry(url, first + quint32(i)));
    return list;
}

// A loopback port that nothing listens on now.
quint16 freePort()
{
    // The probe closes when it returns, so connections to that port are refused until a server
    // takes it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

class Submitter : public ::testing::Test {
protected:
    // A submitter on the test's outbox whose retries the test fires.
    std::unique_ptr<SidsSubmitter> openSubmitter()
    {
        auto submitter = std::make_unique<SidsSubmitter>();
        submitter->setRetryTimer(std::make_unique<HeldTimer>(held));
        // The fixed clock is what turns a Retry-After date 30 s after FirstMs into a 30000 ms
        // delay.
        submitter->setClock([] { return FirstMs; });
        // Returns a problem text, which is empty when the outbox at that path could be opened.
        const QString problem = submitter->open(dir.filePath(QStringLiteral("sessions/outbox.sqlite")));
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        return submitter;
    }
    std::unique_ptr<ArchiveReader> reader()
    {
        QString error;
        auto opened = ArchiveReader::open(archive.location, &error);
        EXPECT_TRUE(opened) << error.toStdString();
        return opened;
    }
    // Waiting 0 also holds after refusals, which are counted apart from waiting frames.
    static bool settled(const SidsSubmitter& submitter) { return submitter.waiting() == 0; }

    QTemporaryDir dir;
    TestArchive archive;
    HeldRetries held;
};
}  // namespace

TEST_F(Submitter, AcknowledgedFramesAreInTheServersArchiveUnderTheStation)
{
    ServerProcess server(archive.location, "SERVER_RATE=0\nNORAD_ID=99999\n");
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    auto submitter = openSubmitter();
    QSignalSpy status(submitter.get(), &SidsSubmitter::statusChanged);
    submitter->submit(entries(server.url(QStringLiteral("/api/telemetry/")), 1, 5));
    ASSERT_TRUE(waitUntil([&] { return settled(*submitter); }));
    EXPECT_EQ(submitter->submitted(), 5);
    EXPECT_EQ(submitter->refused(), 0);
    EXPECT_EQ(status.last().first().toString(), "submitted 5, waiting 0");
    EXPECT_EQ(reader()->stations(), QStringList{"OK1TVR"});
    EXPECT_EQ(reader()->frameCount(), 5);
    EXPECT_TRUE(submitter->outbox()->entries().isEmpty());
    // Nothing asked for a retry, because every frame was acknowledged at once.
    EXPECT_TRUE(held.delays.isEmpty());
}

TEST_F(Submitter, AServerThatWasAwayGetsEveryFrameOnceWhenItIsBack)
{
    const QString listen = QStringLiteral("127.0.0.1:%1").arg(freePort());
    const QString url = QStringLiteral("http://%1/api/telemetry/").arg(listen);
    auto submitter = openSubmitter();
    QSignalSpy messages(submitter.get(), &SidsSubmitter::message);
    submitter->submit(entries(url, 1, 3));
    // The first attempt fails and a retry is held; firing it fails again and asks for the next
    // one.
    ASSERT_TRUE(waitUntil([&] { return held.pending != nullptr; }));
    held.fire();
    ASSERT_TRUE(waitUntil([&] { return held.pending != nullptr; }));
    // No answer: 1 s, then twice as long; said once.
    EXPECT_EQ(held.delays, (QList<qint64>{1000, 2000}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().first().toString().startsWith(url + QStringLiteral(": ")))
        << messages.first().first().toString().toStdString();
    // Frames submitted while the server is away join the waiting ones: 3 + 2 = 5.
    submitter->submit(entries(url, 4, 2));
    EXPECT_EQ(submitter->statusText(), "submitted 0, waiting 5");

    ServerProcess server(archive.location, "SERVER_RATE=0\n");
    // The server now listens on the address the submitter has been trying, so the fired retry
    // reaches it.
    ASSERT_TRUE(server.start(listen)) << server.errorOutput().toStdString();
    held.fire();
    ASSERT_TRUE(waitUntil([&] { return settled(*submitter); }));
    EXPECT_EQ(submitter->submitted(), 5);
    EXPECT_EQ(reader()->frameCount(), 5);
    // The server's own count shows each frame was accepted once despite the failed attempts.
    EXPECT_TRUE(http("GET", server.url(QStringLiteral("/metrics")))
                    .body.contains("tuvrak_submissions_accepted_total{station=\"OK1TVR\"} 5\n"));
}

TEST_F(Submitter, AServerAskingToWaitIsAskedAgainWhenItSaid)
{
    struct Case {
        int status;
        QByteArray headers;
        qint64 delayMs;
    };
    // Example: 86400 s would be 86400000 ms and is capped at 600000. A 500 ignores its Retry-After
    // and takes the first backoff step of 1000.
    const Case cases[] = {
        {429, "Retry-After: 7\r\n", 7000},
        {503, "Retry-After: 120\r\n", 120000},
        {503, "Retry-After: Sun, 01 Jun 2025 10:00:30 GMT\r\n", 30000},
        {429, "Retry-After: 86400\r\n", 600000},  // at most ten minutes
        {503, "", 1000},  // no Retry-After: the backoff's first step
        {500, "Retry-After: 5\r\n", 1000},  // only 429 and 503 set the time
    };
    for (const Case& c : cases) {
        ScriptedPeer peer;
        // The case's answer comes first, then 201 for every later request.
        peer.script({{c.status, c.headers, "busy\n"}, {201, {}, {}}});
        // Reset so that each case's delays are read alone.
        held = {};
        auto submitter = openSubmitter();
        submitter->submit({entry(peer.url(), 1)});
        ASSERT_TRUE(waitUntil([&] { return held.pending != nullptr; })) << c.status;
        EXPECT_EQ(held.delays, QList<qint64>{c.delayMs}) << c.status << " " << c.headers.toStdString();
        EXPECT_EQ(submitter->waiting(), 1);
        held.fire();
        ASSERT_TRUE(waitUntil([&] { return settled(*submitter); })) << c.status;
        EXPECT_EQ(submitter->submitted(), 1);
        ASSERT_EQ(peer.bodies().size(), 2);
        // The retry sends the same body as the first attempt.
        EXPECT_EQ(peer.bodies()[0], peer.bodies()[1]);
    }
}

TEST_F(Submitter, ARefusalIsSaidOnceAndItsFramesStayListedUntilResent)
{
    ScriptedPeer peer;
    // A single 400 answer repeats for all three frames.
    peer.script({{400, {}, "frame is no Tuvrak-1 layout\nmore\n"}});
    auto submitter = openSubmitter();
    QSignalSpy messages(submitter.get(), &SidsSubmitter::message);
    QSignalSpy idle(submitter.get(), &SidsSubmitter::idle);
    submitter->submit(entries(peer.url(), 1, 3));
    ASSERT_TRUE(waitUntil([&] { return settled(*submitter); }));
    EXPECT_EQ(peer.bodies().size(), 3);
    ASSERT_EQ(messages.size(), 1);
    // The message carries the status and only the first line of the refusal body, and it is given
    // once for all three refusals.
    EXPECT_EQ(messages.first().first().toString(),
              peer.url()
                  + " refused a frame (400 frame is no Tuvrak-1 layout); such frames stay in the outbox: "
                    "tuvrak-export --outbox lists and resends them");
    EXPECT_EQ(submitter->refused(), 3);
    EXPECT_EQ(submitter->refusedNow(), 3);
    EXPECT_EQ(submitter->statusText(), "submitted 0, waiting 0, refused 3");
    EXPECT_GE(idle.size(), 1);
    for (const OutboxEntry& listed : submitter->outbox()->entries())
        EXPECT_EQ(listed.refusal, "400 frame is no Tuvrak-1 layout");
    // Refusals are not retried, so no delay was asked for.
    EXPECT_TRUE(held.delays.isEmpty());

    peer.script({{201, {}, {}}});
    // After the peer is rescripted to 201, resending clears the refusal count and empties the
    // outbox.
    submitter->resendRefused();
    ASSERT_TRUE(waitUntil([&] { return submitter->submitted() == 3; }));
    EXPECT_EQ(submitter->refused(), 0);
    EXPECT_TRUE(submitter->outbox()->entries().isEmpty());
}

TEST_F(Submitter, TheOutboxOutlivesItsSubmitterAndKeepsAFrameOnce)
{
    ScriptedPeer peer;
    // Every answer is a 503 asking to wait 60 s, so the frames stay waiting.
    peer.script({{503, "Retry-After: 60\r\n", {}}});
    {
        auto submitter = openSubmitter();
        submitter->submit(entries(peer.url(), 1, 3));
        submitter->submit({entry(peer.url(), 2)});  // the same frame again
        ASSERT_TRUE(waitUntil([&] { return held.pending != nullptr; }));
        // The repeated clock-2 frame was kept once: 3 waiting, not 4.
        EXPECT_EQ(submitter->waiting(), 3);
    }
    // The first submitter is gone, so its held retry is dropped instead of fired.
    held = {};
    peer.script({{201, {}, {}}});
    // Reopening the same outbox path picks up the three entries and sends them without any
    // submit() call.
    auto reopened = openSubmitter();
    EXPECT_EQ(reopened->outbox()->entries().size(), 3);
    ASSERT_TRUE(waitUntil([&] { return settled(*reopened); }));
    EXPECT_EQ(reopened->submitted(), 3);
    // Oldest first: the one waiting for its retry, then the rest.
    const QList<QByteArray> bodies = peer.bodies().mid(1);
    ASSERT_EQ(bodies.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(bodies[i].contains("timestamp=2025-06-01T10%3A00%3A0" + QByteArray::number(i + 1) + ".000Z"))
            << bodies[i].toStdString();
    EXPECT_TRUE(bodies[0].startsWith("noradID=99999&source=OK1TVR&timestamp=")) << bodies[0].toStdString();
    // The position is sent as fixed 5-decimal degrees with a hemisphere letter.
    EXPECT_TRUE(bodies[0].contains("&locator=longLat&longitude=16.40000E&latitude=48.20000N&version="))
        << bodies[0].toStdString();
}
