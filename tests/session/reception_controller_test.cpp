/*
 * Drives a ReceptionController over a DecodingSession through its commands: opening logs,
 * connecting to a local TCP server, following a log, and ending. Each change is checked for its
 * mode, the started signal, the live flag and its status texts. The fixture listens on localhost,
 * writes a three-frame followed log, and installs GatingSources so an opened log is still loading
 * when the next command comes. run() keeps the texts a command says before any wait, then waits
 * until its work is under way. Further tests cover frame counts on a connection, commands that end
 * by themselves, and appending connections to a save file.
 */
#include "frame_collector.h"
#include "gated_log_source.h"
#include "live_wait.h"
#include "session/decoding_session.h"
#include "session/live_texts.h"
#include "session/reception_controller.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
using Mode = ReceptionController::Mode;

// End stops whatever runs without starting anything new.
enum class Command { Open, Connect, Follow, End };

class Reception : public ::testing::Test {
protected:
    Reception()
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        // The server name is built the same way the expected status texts name it.
        serverName = livetexts::hostPort(QStringLiteral("127.0.0.1"), server.serverPort());
        // Connections log into a sessions subfolder; the empty second part means no save file,
        // which the save-file test sets instead.
        controller.setSessionLogPlace({dir.filePath(QStringLiteral("sessions")), {}});
        QObject::connect(&controller, &ReceptionController::statusText, [this](const QString& t) { texts << t; });
        QByteArray frames;
        for (int n = 1; n <= 3; ++n)
            frames += numberedFrame(n);
        followed = write(QStringLiteral("followed.kss"), frames);
        // Its bytes are never released: the load is still being decoded when the next command comes.
        log = dir.filePath(QStringLiteral("night.kss"));
        // The controller takes ownership of the factory.
        controller.setSourceFactory(std::make_unique<GatingSources>(log, numberedFrame(1)));
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Runs the command and waits until it is under way: the log decoding, the server connected
    // to, the followed log read. The status texts of the command itself, before any wait.
    QStringList run(Command command)
    {
        texts.clear();
        switch (command) {
        case Command::Open:
            controller.openLogs({log});
            // Taken straight after the call, so only what the command says synchronously counts as
            // its texts.
            ran = texts;
            EXPECT_TRUE(waitUntil([&] { return session.currentLogPath() == log; }));
            break;
        case Command::Connect:
            controller.connectToServer(QStringLiteral("127.0.0.1"), server.serverPort());
            ran = texts;
            EXPECT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
            // The accepted socket is kept so a later command can be checked to close it.
            peer = server.nextPendingConnection();
            break;
        case Command::Follow:
            controller.followLog(followed);
            ran = texts;
            // Following is under way once all three frames of the followed log are in the table.
            EXPECT_TRUE(waitUntil([&] { return session.table().recordCount() == 3; }));
            break;
        case Command::End:
            controller.end();
            ran = texts;
            break;
        }
        return ran;
    }

    QTemporaryDir dir;
    QTcpServer server;
    QString serverName;
    QString followed;
    QString log;
    DecodingSession session;
    ReceptionController controller{session};
    QStringList texts;
    QTcpSocket* peer = nullptr;
    QStringList ran;
};

struct ModeChange {
    const char* name;
    std::optional<Command> before;  // none: nothing runs
    Command command;
    Mode after;
    // The status texts of the command, in order; %L, %S and %F stand for the log, the server and the
    // followed log.
    QStringList texts;
};

class ModeChanges : public Reception, public ::testing::WithParamInterface<ModeChange> {
protected:
    // Fills the placeholders with this fixture's log path, server name and followed path.
    QString filled(QString text) const
    {
        return text.replace(QStringLiteral("%L"), log)
            .replace(QStringLiteral("%S"), serverName)
            .replace(QStringLiteral("%F"), followed);
    }
};

TEST_P(ModeChanges, EndWhatRunsAndSaySo)
{
    const ModeChange& c = GetParam();
    if (c.before)
        run(*c.before);
    // The peer from an earlier Connect, if any; it must see its connection drop once the new
    // command has run.
    QTcpSocket* before = peer;
    QSignalSpy started(&controller, &ReceptionController::started);
    const QStringList said = run(c.command);

    QStringList expected;
    for (const QString& text : c.texts)
        expected << filled(text);
    EXPECT_EQ(said, expected);
    EXPECT_EQ(controller.mode(), c.after);
    EXPECT_EQ(started.size(), c.command == Command::End ? 0 : 1);
    // After End the flag keeps what the earlier command left, true unless it was Open and false
    // when nothing ran; any other command sets it true unless it is Open.
    EXPECT_EQ(controller.isLiveLoad(),
              c.command == Command::End ? c.before && *c.before != Command::Open : c.command != Command::Open);
    // Only End leaves the session stopped; waiting covers starts and stops that finish later.
    EXPECT_TRUE(waitUntil([&] { return session.isRunning() == (c.command != Command::End); }));
    // A connection that ended is closed: the server sees it go.
    if (before) {
        EXPECT_TRUE(waitUntil([&] { return before->state() == QAbstractSocket::UnconnectedState; }));
    }
    // An Open stays loading because the gated log never releases its bytes.
    if (c.command == Command::Open) {
        EXPECT_TRUE(controller.isLoading());
    }
}

const QString waiting = QStringLiteral("Waiting for %S");
const QString following = QStringLiteral("Following %F: 0 frames");

// A command that ends something says what ended and what comes next, after any text the new
// activity says for itself.
INSTANTIATE_TEST_SUITE_P(
    Table, ModeChanges,
    ::testing::Values(
        ModeChange{"OpenWhenIdle", std::nullopt, Command::Open, Mode::Loading, {}},
        ModeChange{"ConnectWhenIdle", std::nullopt, Command::Connect, Mode::Server, {waiting}},
        ModeChange{"FollowWhenIdle", std::nullopt, Command::Follow, Mode::FollowedLog, {following}},
        ModeChange{"EndWhenIdle", std::nullopt, Command::End, Mode::Idle, {}},
        ModeChange{"OpenEndsAConnection",
                   Command::Connect,
                   Command::Open,
                   Mode::Loading,
                   {"Disconnected from %S; opening logs"}},
        ModeChange{"FollowEndsAConnection",
                   Command::Connect,
                   Command::Follow,
                   Mode::FollowedLog,
                   {following, "Disconnected from %S; following %F"}},
        ModeChange{"ConnectEndsAConnection",
                   Command::Connect,
                   Command::Connect,
                   Mode::Server,
                   {waiting, "Disconnected from %S; connecting to %S"}},
        ModeChange{"DisconnectEndsAConnection", Command::Connect, Command::End, Mode::Idle, {"Disconnected from %S"}},
        ModeChange{
            "OpenEndsFollowing", Command::Follow, Command::Open, Mode::Loading, {"Stopped following %F; opening logs"}},
        ModeChange{"ConnectEndsFollowing",
                   Command::Follow,
                   Command::Connect,
                   Mode::Server,
                   {waiting, "Stopped following %F; connecting to %S"}},
        ModeChange{"StopFollowingEndsFollowing", Command::Follow, Command::End, Mode::Idle, {"Stopped following %F"}},
        ModeChange{"ConnectStopsALoad",
                   Command::Open,
                   Command::Connect,
                   Mode::Server,
                   {waiting, "Load of %L stopped; connecting to %S"}},
        ModeChange{"FollowStopsALoad",
                   Command::Open,
                   Command::Follow,
                   Mode::FollowedLog,
                   {following, "Load of %L stopped; following %F"}},
        ModeChange{"OpenStopsALoad", Command::Open, Command::Open, Mode::Loading, {"Load of %L stopped; opening logs"}},
        ModeChange{"EndStopsALoad", Command::Open, Command::End, Mode::Idle, {"Load of %L stopped"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Reception, AConnectionSaysWhereItSavesAndCountsItsFramesWhenTheyChange)
{
    // A 20 ms interval makes the count timer tick quickly.
    controller.setCountIntervalMs(20);
    run(Command::Connect);
    ASSERT_TRUE(peer);
    // Three texts: waiting, connected with the session log path, and a first count of zero.
    ASSERT_TRUE(waitUntil([&] { return texts.size() == 3; }));
    const QString sessionLog = session.currentLogPath();
    EXPECT_TRUE(sessionLog.startsWith(dir.filePath(QStringLiteral("sessions/tuvrak-"))));
    // No count before the connection is there.
    EXPECT_EQ(texts,
              QStringList({livetexts::waitingFor(serverName), livetexts::connected(serverName, sessionLog),
                           livetexts::receiving(serverName, 0)}));
    peer->write(numberedFrame(1) + numberedFrame(2));
    // The two frames change the count, giving a fourth text.
    ASSERT_TRUE(waitUntil([&] { return texts.size() == 4; }));
    // The timer is found by its object name; two ticks after the count of 2 show that an unchanged
    // count is not said again.
    QSignalSpy ticks(controller.findChild<QTimer*>(QStringLiteral("countTimer")), &QTimer::timeout);
    ASSERT_TRUE(waitUntil([&] { return ticks.size() >= 2; }));
    EXPECT_EQ(texts.mid(3), QStringList{livetexts::receiving(serverName, 2)}) << "a count that stays is said once";
}

TEST_F(Reception, WhatEndsByItselfLeavesNothingRunning)
{
    QSignalSpy modes(&controller, &ReceptionController::modeChanged);
    // No logs at all (too many chosen): an ordinary empty load.
    controller.openLogs({});
    EXPECT_EQ(controller.mode(), Mode::Loading);
    ASSERT_TRUE(waitUntil([&] { return controller.mode() == Mode::Idle; }));
    EXPECT_EQ(session.table().recordCount(), 0);

    // A followed log that cannot be opened (a missing one is waited for), and a refused connection
    // that is not tried again.
    controller.followLog(dir.path());
    ASSERT_TRUE(waitUntil([&] { return controller.mode() == Mode::Idle; }));
    EXPECT_EQ(session.failures().size(), 1);
    const quint16 port = server.serverPort();
    server.close();
    // With reconnecting off, the refused connection ends the session instead of being tried again.
    controller.setReconnecting(false);
    controller.connectToServer(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(waitUntil([&] { return controller.mode() == Mode::Idle; }));
    EXPECT_EQ(session.failures(), QStringList{serverName + QStringLiteral(" could not be read: Connection refused")});
    // Six changes: into each command's mode and back to Idle, three times.
    EXPECT_EQ(modes.size(), 6);
}

TEST_F(Reception, ASaveFileIsDecodedFirstAndEveryConnectionIsAppendedToIt)
{
    const QString file = write(QStringLiteral("saved.kss"), numberedFrame(1));
    // No folder but a save file: its frame is decoded first, and the connection's frames are
    // appended to it.
    controller.setSessionLogPlace({{}, file});
    run(Command::Connect);
    ASSERT_TRUE(peer);
    peer->write(numberedFrame(2));
    ASSERT_TRUE(waitUntil([&] { return session.table().recordCount() == 2; }));
    // Arrival stamps written into the file are removed before comparing, so only the frames
    // themselves must match.
    EXPECT_EQ(logbuilder::withoutArrivalStamps(readFile(file)), numberedFrame(1) + numberedFrame(2));
    EXPECT_EQ(session.currentLogPath(), file);
}
}  // namespace
