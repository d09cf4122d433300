/*
 * Tests TcpKissSource against a local QTcpServer, mostly wrapped in a SessionLogSource as live
 * reception uses it. The fixture keeps every accepted socket in connection order, so a test writes
 * to the n-th connection. send() paces the writes by waiting until the source's position has grown
 * by each piece. Tests cover frames split across pieces, drops inside a frame, reconnecting with a
 * new log per connection, resets against orderly closes, refused connections and an unwritable
 * session folder. One test runs a full DecodingSession whose logs are replayed and compared with
 * what was decoded live.
 */
#include "frame_collector.h"
#include "live_wait.h"
#include "log_builder.h"
#include "session/decoding_session.h"
#include "session/live_texts.h"
#include "session/session_log_source.h"
#include "session/tcp_kiss_source.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <sys/socket.h>

#include <gtest/gtest.h>

#include <memory>

using namespace tuvrak;
using namespace logbuilder;

namespace {
class TcpKissSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Listens on a port chosen by the system; serverPort() hands it to each source.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // Takes every pending connection on each signal, since more than one can be queued;
            // clients[1] is then the reconnection.
            while (QTcpSocket* socket = server.nextPendingConnection())
                clients.append(socket);
        });
    }

    // The socket source as live reception uses it: saving to a new session log per connection.
    std::unique_ptr<ByteSource> makeSource(bool reconnecting = false)
    {
        auto socket = std::make_unique<TcpKissSource>(QStringLiteral("127.0.0.1"), server.serverPort());
        socket->setReconnecting(reconnecting);
        return std::make_unique<SessionLogSource>(std::move(socket), SessionLogPlace{folder(), {}});
    }

    QTcpSocket* client(int n)
    {
        // On timeout the expectation fails and nullptr is returned, which callers assert on.
        EXPECT_TRUE(waitUntil([&] { return clients.size() > n; }));
        return clients.size() > n ? clients[n] : nullptr;
    }

    // Sends bytes in pieces of pieceSize, each read from the receiving source before the next is sent.
    void send(QTcpSocket* socket, const QByteArray& bytes, qsizetype pieceSize, const ByteSource& receiver)
    {
        // Each wait targets start + at + piece.size(): with pieces of 7 from position 0 that is 7,
        // 14, 21 and so on, and the last piece may be shorter.
        const qint64 start = receiver.position();
        for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
            const QByteArray piece = bytes.mid(at, pieceSize);
            socket->write(piece);
            // Without waiting per piece, the socket could merge pieces and no frame would cross a
            // read boundary.
            ASSERT_TRUE(waitUntil([&] { return receiver.position() == start + at + piece.size(); }))
                << "piece at " << at;
        }
    }

    // Not created here; the session log makes it when the first connection starts.
    QString folder() const { return dir.filePath(QStringLiteral("sessions")); }
    QStringList sessionLogs() const
    {
        QStringList paths;
        for (const QString& name : QDir(folder()).entryList(QDir::Files, QDir::Name))
            paths.append(QDir(folder()).filePath(name));
        return paths;
    }

    QTemporaryDir dir;
    QTcpServer server;
    QList<QTcpSocket*> clients;
};

TEST_F(TcpKissSourceTest, FramesInPiecesArriveWholeAndEveryByteIsInTheSessionLog)
{
    auto source = makeSource();
    FrameCollector collector(*source);
    ASSERT_TRUE(source->open());
    QTcpSocket* peer = client(0);
    ASSERT_TRUE(peer);
    // Bytes before the first FEND are noise that is not decoded, yet they still go into the log
    // and count toward position.
    QByteArray sent = "noise before the first FEND";
    for (int n = 1; n <= 20; ++n)
        sent += numberedFrame(n);
    // Pieces of 7 bytes split most frames across two or more reads.
    send(peer, sent, 7, *source);
    ASSERT_TRUE(waitUntil([&] { return collector.frames.size() == 20; }));
    EXPECT_EQ(collector.frames.front(), contentOf(numberedFrame(1)));
    EXPECT_EQ(collector.frames.back(), contentOf(numberedFrame(20)));
    // position counts raw received bytes only, not the stamps added to the log.
    EXPECT_EQ(source->position(), sent.size());
    ASSERT_EQ(sessionLogs().size(), 1);
    EXPECT_EQ(collector.streams, sessionLogs());
    EXPECT_EQ(logbuilder::withoutArrivalStamps(readFile(sessionLogs()[0])), sent);
    EXPECT_TRUE(collector.notices.isEmpty());
    // The connection is still open, so the source has not ended.
    EXPECT_FALSE(source->atEnd());
}

TEST_F(TcpKissSourceTest, ADropMidFrameDiscardsThatFrameAfterTheCompleteOnesAndEnds)
{
    auto source = makeSource();
    FrameCollector collector(*source);
    QSignalSpy interrupted(source.get(), &ByteSource::interrupted);
    ASSERT_TRUE(source->open());
    QTcpSocket* peer = client(0);
    ASSERT_TRUE(peer);
    const QByteArray third = numberedFrame(3);
    // Only half of frame 3 is sent, so the drop comes inside it.
    const QByteArray sent = numberedFrame(1) + numberedFrame(2) + third.left(third.size() / 2);
    send(peer, sent, 1000, *source);
    peer->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return source->atEnd(); }));
    EXPECT_EQ(collector.frames.size(), 2);
    EXPECT_EQ(interrupted.size(), 1);
    ASSERT_EQ(collector.streams.size(), 1);
    // The half frame is not decoded but is still saved.
    EXPECT_EQ(logbuilder::withoutArrivalStamps(readFile(collector.streams[0])), sent);
    // The last notice names the source and the socket's own text for the close.
    EXPECT_EQ(collector.notices.last(),
              livetexts::connectionEnded(source->name(), QStringLiteral("The remote host closed the connection")));
}

TEST_F(TcpKissSourceTest, ReconnectsAfterADropAndSavesTheNewConnectionToANewSessionLog)
{
    auto source = makeSource(true);
    FrameCollector collector(*source);
    ASSERT_TRUE(source->open());
    QTcpSocket* first = client(0);
    ASSERT_TRUE(first);
    // 10 bytes of frame 2, cut by the drop that follows.
    const QByteArray cut = numberedFrame(2).left(10);
    send(first, numberedFrame(1) + cut, 1000, *source);
    first->disconnectFromHost();
    // The first retry waits 1 s; the frame cut by the drop must not join the next connection's bytes.
    QTcpSocket* second = client(1);
    ASSERT_TRUE(second);
    // The fragment must not be joined to these bytes; frame 3 without its opening byte is then not
    // decoded either.
    send(second, numberedFrame(3).mid(1), 1000, *source);  // starts inside a frame, as a server may
    send(second, numberedFrame(4), 1000, *source);
    // Only frames 1 and 4 decode: 2 was cut by the drop and 3 lacks its opening byte.
    EXPECT_EQ(collector.frames, (QList<QByteArray>{contentOf(numberedFrame(1)), contentOf(numberedFrame(4))}));
    EXPECT_EQ(collector.interruptions, 1);
    EXPECT_TRUE(collector.notices.contains(
        livetexts::retrying(source->name(), QStringLiteral("The remote host closed the connection"), 1)));
    const QStringList logs = sessionLogs();
    ASSERT_EQ(logs.size(), 2);
    // Each connection's bytes go to its own log, the cut fragment included, with nothing carried
    // across.
    EXPECT_EQ(logbuilder::withoutArrivalStamps(readFile(logs[0])), numberedFrame(1) + cut);
    EXPECT_EQ(logbuilder::withoutArrivalStamps(readFile(logs[1])), numberedFrame(3).mid(1) + numberedFrame(4));
    EXPECT_EQ(collector.streams, logs);
    // A reconnecting source does not end after a drop.
    EXPECT_FALSE(source->atEnd());
}

TEST_F(TcpKissSourceTest, TheSessionDecodesLiveAndItsSessionLogsReplayToTheSameRecords)
{
    DecodingSession live;
    std::vector<std::unique_ptr<ByteSource>> sources;
    sources.push_back(makeSource(true));
    // Taken before ownership moves into the session; it stays usable while live holds the source.
    const ByteSource& received = *sources.back();
    live.start(std::move(sources));
    // A frame with an explicit time, sent first so the first connection's records carry that time.
    const QByteArray stamp = logbuilder::kissFrame(logbuilder::stampContent("2015-08-19 09:20:00.123 UTC"));
    QTcpSocket* first = client(0);
    ASSERT_TRUE(first);
    // The first 12 bytes of frame 3 are cut off by the drop below, so only two records result.
    send(first, stamp + numberedFrame(1) + numberedFrame(2) + numberedFrame(3).left(12), 9, received);
    ASSERT_TRUE(waitUntil([&] { return live.table().recordCount() == 2; }));
    first->disconnectFromHost();
    // The second connection's first frame came without a stamp: it gets its arrival time, live as
    // in the replayed log.
    QTcpSocket* second = client(1);
    ASSERT_TRUE(second);
    // Frame 4 comes before any stamp on the new connection.
    send(second, numberedFrame(4) + stamp + numberedFrame(5), 9, received);
    ASSERT_TRUE(waitUntil([&] { return live.table().recordCount() == 4; }));
    // The spy is attached before stop() so a finished signal emitted during stop is not missed.
    QSignalSpy finished(&live, &DecodingSession::finished);
    live.stop();
    ASSERT_TRUE(finished.wait(WaitLimitMs));
    ASSERT_EQ(sessionLogs().size(), 2);
    // The current log is the one of the last connection.
    EXPECT_EQ(live.currentLogPath(), sessionLogs().last());

    DecodingSession replay;
    // Replay takes the logs in name order, which is their creation order here.
    replay.startLogs(sessionLogs());
    replay.runToEnd();
    ASSERT_EQ(replay.table().recordCount(), 4);
    for (int n = 1; n <= 4; ++n) {
        // Channel values and stamp texts must match record by record, so inserted arrival stamps
        // replay to the times shown live.
        EXPECT_EQ(replay.table().record(n).channelValue, live.table().record(n).channelValue) << n;
        EXPECT_EQ(replay.table().stampText(n), live.table().stampText(n)) << n;
    }
    // Record 3 is frame 4, which had only its arrival stamp; that text still ends in UTC.
    EXPECT_TRUE(live.table().stampText(3).endsWith(QStringLiteral(" UTC")));
    for (int channel = 0; channel < ChannelCount; ++channel)
        EXPECT_EQ(replay.panel().valueText(channel), live.panel().valueText(channel));
    EXPECT_EQ(replay.panel().stampText(), live.panel().stampText());
}

TEST_F(TcpKissSourceTest, AResetIsAFailureAnOrderlyCloseIsNotAndBothKeepTheFramesBefore)
{
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "orderly close");
        // Cleared so that client(0) is this round's connection; earlier sockets stay children of
        // the server.
        clients.clear();
        // No session log wrapper: the plain socket source's own signals are checked.
        TcpKissSource source(QStringLiteral("127.0.0.1"), server.serverPort());
        FrameCollector collector(source);
        QSignalSpy failed(&source, &ByteSource::failed);
        ASSERT_TRUE(source.open());
        QTcpSocket* peer = client(0);
        ASSERT_TRUE(peer);
        send(peer, numberedFrame(1) + numberedFrame(2), 1000, source);
        ASSERT_EQ(collector.frames.size(), 2);
        if (reset) {
            // Closing with a zero linger time sends a reset instead of the orderly end.
            const linger now{1, 0};
            // The descriptor is the server-side socket's; SO_LINGER is turned on with a time of 0.
            ASSERT_EQ(::setsockopt(int(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now), 0);
            peer->abort();
        } else {
            peer->disconnectFromHost();
        }
        ASSERT_TRUE(waitUntil([&] { return source.atEnd(); }));
        // Either ending counts as one interruption.
        EXPECT_EQ(collector.interruptions, 1);
        if (reset) {
            ASSERT_EQ(failed.size(), 1);
            // A reset comes through failed with the system's text.
            EXPECT_EQ(failed[0].first().toString(), QStringLiteral("Connection reset by peer"));
        } else {
            // An orderly close is no failure; it shows only as a notice.
            EXPECT_TRUE(failed.isEmpty());
            EXPECT_EQ(
                collector.notices.last(),
                livetexts::connectionEnded(source.name(), QStringLiteral("The remote host closed the connection")));
        }
        EXPECT_EQ(collector.frames.size(), 2);
    }
}

TEST_F(TcpKissSourceTest, ARefusedConnectionFailsOrIsRetriedWithGrowingWaits)
{
    const quint16 port = server.serverPort();
    // Closing the server leaves nothing listening on the port, so connecting is refused.
    server.close();
    TcpKissSource once(QStringLiteral("127.0.0.1"), port);
    QSignalSpy failed(&once, &ByteSource::failed);
    // open() returns true; the refusal arrives later through failed.
    ASSERT_TRUE(once.open());
    ASSERT_TRUE(failed.wait(WaitLimitMs));
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("Connection refused"));
    // Without reconnecting, a refused connection ends the source.
    EXPECT_TRUE(once.atEnd());

    TcpKissSource retrying(QStringLiteral("127.0.0.1"), port);
    retrying.setReconnecting(true);
    QSignalSpy notices(&retrying, &ByteSource::notice);
    ASSERT_TRUE(retrying.open());
    // Waits for two retry notices, counted 1 and then 2.
    ASSERT_TRUE(waitUntil([&] { return notices.size() >= 2; }));
    EXPECT_EQ(notices[0].first().toString(),
              livetexts::retrying(retrying.name(), QStringLiteral("Connection refused"), 1));
    EXPECT_EQ(notices[1].first().toString(),
              livetexts::retrying(retrying.name(), QStringLiteral("Connection refused"), 2));
    EXPECT_FALSE(retrying.atEnd());
    // No connection was made, so no session log file exists.
    EXPECT_TRUE(sessionLogs().isEmpty());
}

TEST_F(TcpKissSourceTest, AnUnwritableSessionFolderIsNamedAndDecodingGoesOn)
{
    // A plain file named like the session folder keeps it from being created.
    QFile inTheWay(folder());
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    auto source = makeSource();
    FrameCollector collector(*source);
    ASSERT_TRUE(source->open());
    QTcpSocket* peer = client(0);
    ASSERT_TRUE(peer);
    send(peer, numberedFrame(1) + numberedFrame(2), 1000, *source);
    ASSERT_EQ(collector.frames.size(), 2);
    ASSERT_FALSE(collector.notices.isEmpty());
    // The notice gives the folder path followed by the reason.
    EXPECT_TRUE(collector.notices.first().startsWith(folder() + QStringLiteral(" could not be written: ")));
    // The stream is signalled with an empty log name since no log opened, yet frames still decode.
    EXPECT_EQ(collector.streams, QStringList{QString()});
}
}  // namespace
