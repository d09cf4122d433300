/*
 * Tests of live reception in the main window: a KISS server in the test over TCP, a followed log
 * that grows, and connect, follow and open ending one another. The fixture points session logs at
 * the test's folder, scripts the server dialog and listens on localhost. connectToServer queues an
 * answer before triggering connect. follow queues a file choice, and waitForRecords polls the
 * session table. Each test feeds bytes from telemetryLog and then waits for the decoded record
 * count and the status line to catch up.
 */
#include "window_fixture.h"

#include "gated_log_source.h"
#include "live_wait.h"
#include "session/live_texts.h"
#include "settings/settings.h"
#include "window/window_texts.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>

using namespace tuvrak;

namespace {

// Appends to the existing file so that a followed log grows. An ASSERT_TRUE failure here returns
// only from this helper, not from the calling test.
void append(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bytes);
}

// A window whose session logs go to the test's folder and whose connect dialog is scripted, and
// a KISS server in the test that it can connect to.
class LiveReception : public WindowFixture {
protected:
    LiveReception()
    {
        // The last setting is the sessions folder inside the test's folder. The first test finds
        // the session log there, and the second puts a file in its way.
        window.applySettings({dir.path(), true, dir.filePath(QStringLiteral("sessions"))});
        auto scripted = std::make_unique<ScriptedServerChooser>();
        servers = scripted.get();
        // A raw pointer is kept before ownership moves to the window, so tests can still queue
        // answers on the chooser.
        window.setServerChooser(std::move(scripted));
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        // Built with the same livetexts helper that the expected status lines use, so whole status
        // lines can be compared.
        serverName = livetexts::hostPort(QStringLiteral("127.0.0.1"), server.serverPort());
    }

    // File > Connect to our server; the connection it accepted.
    QTcpSocket* connectToServer()
    {
        // The answer is queued before the trigger because the scripted chooser is asked while
        // connectAction runs.
        servers->answers.push_back({QStringLiteral("127.0.0.1"), server.serverPort()});
        trigger("connectAction");
        EXPECT_TRUE(waitUntil([this] { return server.hasPendingConnections(); }));
        // nextPendingConnection gives nullptr when nothing was accepted in time, which is why
        // callers assert the result is not null.
        return server.nextPendingConnection();
    }

    void follow(const QString& path)
    {
        chooser->answers.push_back({FileChoice::Chosen, {path}});
        trigger("followAction");
    }

    bool waitForRecords(int count)
    {
        // The comparison is exact, so a count that overshoots keeps waiting until waitUntil gives
        // up.
        return waitUntil([&] { return window.session().table().recordCount() == count; });
    }

    ScriptedServerChooser* servers = nullptr;
    QTcpServer server;
    QString serverName;
};

TEST_F(LiveReception, FramesFromAKissServerShowAsTheyArriveUntilDisconnect)
{
    QTcpSocket* peer = connectToServer();
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(action("disconnectAction")->isVisible());
    const QByteArray all = telemetryLog(8);
    // five is the byte length of five records, so all.left(five + 20) stops 20 bytes into the
    // sixth frame. That partial frame must not become a record yet.
    const qsizetype five = telemetryLog(5).size();

    // Five records and the beginning of the sixth.
    peer->write(all.left(five + 20));
    ASSERT_TRUE(waitForRecords(5));
    EXPECT_TRUE(waitUntil([&] { return window.statusLine() == livetexts::receiving(serverName, 5); }))
        << window.statusLine().toStdString();
    EXPECT_EQ(valueBox(CounterChannel)->text(), "5");
    EXPECT_EQ(positionBox()->text(), "#1 / 5");
    EXPECT_EQ(recordNavigator()->maximum(), 5);
    EXPECT_EQ(chart()->rowCount(), 5);

    // The user picks another channel while frames come; its chart grows with them.
    channelButton(CounterChannel)->click();
    peer->write(all.mid(five + 20));
    ASSERT_TRUE(waitForRecords(8));
    EXPECT_TRUE(waitUntil([&] { return chart()->rowCount() == 8; }));
    // The newest point of the counter series agrees with the value box: 8 after eight records.
    EXPECT_EQ(chart()->series().values.back(), 8);
    EXPECT_EQ(valueBox(CounterChannel)->text(), "8");
    EXPECT_EQ(recordNavigator()->maximum(), 8);

    // Every byte is in the session log, which the exports are named after.
    const QString log = window.session().currentLogPath();
    EXPECT_EQ(QFileInfo(log).path(), dir.filePath(QStringLiteral("sessions")));
    EXPECT_TRUE(QFileInfo(log).fileName().startsWith(QStringLiteral("tuvrak-")));
    QFile saved(log);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The log must equal everything written, including the sixth frame that arrived in two writes.
    EXPECT_EQ(saved.readAll(), all);
    trigger("writeCsvAction");
    // chopped(3) drops the last three characters of the log path, so a log named x.abc is expected
    // to export as x.csv beside it.
    EXPECT_TRUE(QFileInfo::exists(log.chopped(3) + QStringLiteral("csv"))) << window.statusLine().toStdString();

    trigger("disconnectAction");
    EXPECT_EQ(window.statusLine(), livetexts::disconnectedFrom(serverName));
    EXPECT_FALSE(action("disconnectAction")->isVisible());
    // Disconnect closes the window's side; the peer socket only sees this once the event loop
    // runs, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(window.session().table().recordCount(), 8);
    EXPECT_EQ(window.selectedChannel(), CounterChannel);
}

TEST_F(LiveReception, ASessionLogThatCannotBeMadeIsShownOnceAndStaysInTheStatusLine)
{
    // A regular file where the session folder should be.
    QFile inTheWay(dir.filePath(QStringLiteral("sessions")));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    QTcpSocket* peer = connectToServer();
    ASSERT_NE(peer, nullptr);
    const QByteArray all = telemetryLog(6);
    peer->write(all.left(telemetryLog(3).size()));
    ASSERT_TRUE(waitForRecords(3));
    const QString notSaved = livetexts::receiving(serverName, 3, QStringLiteral("the folder could not be created"));
    EXPECT_TRUE(waitUntil([&] { return window.statusLine() == notSaved; })) << window.statusLine().toStdString();
    peer->write(all.mid(telemetryLog(3).size()));
    ASSERT_TRUE(waitForRecords(6));
    EXPECT_TRUE(waitUntil([&] {
        return window.statusLine()
            == livetexts::receiving(serverName, 6, QStringLiteral("the folder could not be created"));
    })) << window.statusLine().toStdString();
    // Although the failure stays in the status line through two updates, the warning box appears
    // exactly once.
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].icon, MessageBox::Warning);
    EXPECT_EQ(messages->shown[0].text,
              livetexts::sessionLogFailedAlert(serverName, QStringLiteral("the folder could not be created")));
    trigger("disconnectAction");
}

TEST_F(LiveReception, AServerThatIsNotListeningIsTriedAgain)
{
    // Closing the server after reading its port leaves nothing listening there, so the connect
    // attempt fails and is retried.
    const quint16 port = server.serverPort();
    server.close();
    servers->answers.push_back({QStringLiteral("127.0.0.1"), port});
    trigger("connectAction");
    // Only the start and end of the status line are checked; the text between them is not pinned
    // down.
    EXPECT_TRUE(waitUntil([&] {
        return window.statusLine().startsWith(serverName + QStringLiteral(": "))
            && window.statusLine().endsWith(QStringLiteral("; retrying in 1 s"));
    })) << window.statusLine().toStdString();
    trigger("disconnectAction");
    EXPECT_EQ(window.statusLine(), livetexts::disconnectedFrom(serverName));
}

TEST_F(LiveReception, AFollowedLogIsDecodedAndThenWhatIsAppendedToIt)
{
    // Replaces the window's source factory. made->followed then exposes the follower's read
    // position, which the split-frame step below waits on.
    auto sources = std::make_unique<GatingSources>();
    const GatingSources* made = sources.get();
    window.setSourceFactory(std::move(sources));
    const QByteArray all = telemetryLog(6);
    const qsizetype two = telemetryLog(2).size();
    const QString path = writeLog(QStringLiteral("pass.kss"), all.left(two));
    follow(path);
    EXPECT_TRUE(action("stopFollowingAction")->isVisible());
    ASSERT_TRUE(waitForRecords(2));
    EXPECT_TRUE(waitUntil([&] { return window.statusLine() == livetexts::following(path, 2); }))
        << window.statusLine().toStdString();

    // A frame split across two appends waits for its rest.
    const qsizetype three = telemetryLog(3).size();
    // three is the byte length of three records, so this append ends 10 bytes short of the third
    // frame. The follower reads to three - 10, but the table stays at two.
    append(path, all.mid(two, three - two - 10));
    ASSERT_TRUE(waitUntil([&] { return made->followed->position() == three - 10; }));
    EXPECT_EQ(window.session().table().recordCount(), 2);
    // The rest completes the third frame and brings the three after it, six in all.
    append(path, all.mid(three - 10));
    ASSERT_TRUE(waitForRecords(6));
    EXPECT_TRUE(waitUntil([&] { return chart()->rowCount() == 6; }));
    EXPECT_EQ(valueBox(CounterChannel)->text(), "6");

    trigger("stopFollowingAction");
    EXPECT_EQ(window.statusLine(), livetexts::stoppedFollowing(path));
    EXPECT_FALSE(action("stopFollowingAction")->isVisible());
}

TEST_F(LiveReception, OpenConnectAndFollowEndOneAnotherAndSaySo)
{
    const QString path = writeLog(QStringLiteral("pass.kss"), telemetryLog(3));
    follow(path);
    ASSERT_TRUE(waitForRecords(3));

    servers->answers.push_back({QStringLiteral("127.0.0.1"), server.serverPort()});
    trigger("connectAction");
    // Connecting while following ends the follow, names both in one status line and empties the
    // table for the new source.
    EXPECT_EQ(window.statusLine(),
              livetexts::endedFor(livetexts::stoppedFollowing(path), livetexts::connectingTo(serverName)));
    EXPECT_FALSE(action("stopFollowingAction")->isVisible());
    EXPECT_TRUE(action("disconnectAction")->isVisible());
    EXPECT_EQ(window.session().table().recordCount(), 0);

    // Cancelling the Open dialog leaves the connection as it is.
    openAnswered(FileChoice::Cancelled);
    EXPECT_TRUE(action("disconnectAction")->isVisible());

    chooser->answers.push_back({FileChoice::Chosen, {path}});
    trigger("openAction");
    // A chosen file does end the connection before the load starts.
    EXPECT_EQ(window.statusLine(),
              livetexts::endedFor(livetexts::disconnectedFrom(serverName), livetexts::openingLogs()));
    EXPECT_FALSE(action("disconnectAction")->isVisible());
    waitForLoad();
    EXPECT_EQ(window.session().table().recordCount(), 3);

    follow(path);
    ASSERT_TRUE(waitForRecords(3));
    connectToServer();
    // Following while connected ends the connection in turn.
    follow(path);
    EXPECT_EQ(window.statusLine(),
              livetexts::endedFor(livetexts::disconnectedFrom(serverName), livetexts::startingToFollow(path)));
}

}  // namespace
