#include "window_fixture.h"

#include "archive/archive_reader.h"
#include "archive/archive_texts.h"
#include "live_wait.h"
#include "session/live_texts.h"
#include "settings/settings.h"
#include "socat_server.h"
#include "window/station_chooser.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <limits>

using namespace tuvrak;

namespace {

// Answers the station dialog from a queue, keeping what it was offered; an empty queue answers cancel.
class ScriptedStationChooser : public StationChooser {
public:
    std::optional<QString> chooseStation(QWidget*, const QString& ownStation, const QStringList& knownStations) override
    {
        offered.append(ownStation);
        known = knownStations;
        return takeAnswer(answers);
    }

    std::deque<QString> answers;
    QStringList offered;
    QStringList known;  // the archive's stations, as the last question offered them
};

// The frames the archive holds under station; -1 while it cannot be read.
qint64 archivedFrames(const QString& location, const QString& station)
{
    if (!QFileInfo::exists(location))
        return -1;
    QString error;
    const std::unique_ptr<ArchiveReader> reader = ArchiveReader::open(location, &error);
    if (!reader)
        return -1;
    return qint64(reader->samples(TimeBase::Reception, 0, std::numeric_limits<qint64>::max(), station).size());
}

// A window that archives into a SQLite file of the test's folder under the station "OK1TUV".
class ArchiveMenu : public WindowFixture {
protected:
    ArchiveMenu()
    {
        archiveInto(archive);
        auto scriptedServers = std::make_unique<ScriptedServerChooser>();
        servers = scriptedServers.get();
        window.setServerChooser(std::move(scriptedServers));
        auto scriptedStations = std::make_unique<ScriptedStationChooser>();
        stations = scriptedStations.get();
        window.setStationChooser(std::move(scriptedStations));
    }

    // Settings whose archive is location, session logs in the test's folder.
    void archiveInto(const QString& location)
    {
        Settings settings{dir.path(), true, dir.filePath(QStringLiteral("sessions"))};
        settings.archive = location;
        settings.station = QStringLiteral("OK1TUV");
        window.applySettings(settings);
    }

    // Archive > Import logs… answered with paths and station; returns when the import has ended.
    void import(const QStringList& paths, const QString& station)
    {
        chooser->answers.push_back({FileChoice::Chosen, paths});
        stations->answers.push_back(station);
        trigger("importLogsAction");
        EXPECT_TRUE(window.isImporting());
        EXPECT_TRUE(waitUntil([this] { return !window.isImporting(); }));
    }

    // Connects to a socat server on the loopback that sends bytes, and waits for their records.
    void receive(SocatServer& server, const QByteArray& bytes, int records)
    {
        port = freePort();
        ASSERT_TRUE(server.start(port));
        servers->answers.push_back({QStringLiteral("127.0.0.1"), port});
        trigger("connectAction");
        server.send(bytes);
        ASSERT_TRUE(waitUntil([&] { return window.session().table().recordCount() == records; }));
    }

    static void SetUpTestSuite()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
            GTEST_SKIP() << "socat is not installed (scripts/setup installs it)";
    }

    const QString archive = dir.filePath(QStringLiteral("archive.sqlite"));
    ScriptedServerChooser* servers = nullptr;
    quint16 port = 0;
    ScriptedStationChooser* stations = nullptr;
};

TEST_F(ArchiveMenu, WhatAKissServerSendsIsArchivedUnderTheStation)
{
    SocatServer server;
    receive(server, telemetryLog(8), 8);
    // Archived while the connection is open, within the writer's second.
    EXPECT_TRUE(waitUntil([&] { return archivedFrames(archive, QStringLiteral("OK1TUV")) == 8; }));
    trigger("disconnectAction");
    server.close();
    EXPECT_EQ(archivedFrames(archive, QStringLiteral("other")), 0);
}

TEST_F(ArchiveMenu, AnArchiveThatCannotBeOpenedIsNamedWhileReceptionGoesOn)
{
    const QString unreachable = dir.filePath(QStringLiteral("missing/folder/archive.sqlite"));
    archiveInto(unreachable);
    SocatServer server;
    receive(server, telemetryLog(8), 8);
    EXPECT_TRUE(waitUntil([&] { return window.statusLine().contains(unreachable); }))
        << window.statusLine().toStdString();
    // The session log keeps every byte for a later import.
    trigger("disconnectAction");
    server.close();
    const QStringList logs = QDir(dir.filePath(QStringLiteral("sessions"))).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("sessions/") + logs.front())).size(), telemetryLog(8).size());
}

TEST_F(ArchiveMenu, WhatTheArchiveMissedIsImportedOnceItIsBack)
{
    const QString later = dir.filePath(QStringLiteral("later/archive.sqlite"));
    archiveInto(later);
    SocatServer server;
    const QByteArray log = telemetryLog(8);
    const qsizetype five = telemetryLog(5).size();
    receive(server, log.left(five), 5);
    ASSERT_TRUE(waitUntil([&] { return window.statusLine().contains(later); }));
    // Reception goes on and says so beside its count.
    server.send(log.mid(five, telemetryLog(6).size() - five));
    ASSERT_TRUE(waitUntil([&] { return window.session().table().recordCount() == 6; }));
    EXPECT_TRUE(waitUntil([&] {
        return window.statusLine().startsWith(
            livetexts::receiving(livetexts::hostPort(QStringLiteral("127.0.0.1"), port), 6));
    }));
    EXPECT_TRUE(window.statusLine().contains(later)) << window.statusLine().toStdString();

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("later")));
    server.send(log.mid(telemetryLog(6).size()));
    EXPECT_TRUE(waitUntil([&] { return archivedFrames(later, QStringLiteral("OK1TUV")) == 8; }));
    EXPECT_TRUE(waitUntil([&] { return !window.isImporting(); }));
    trigger("disconnectAction");
    server.close();
    EXPECT_EQ(archivedFrames(later, QStringLiteral("OK1TUV")), 8);
}

TEST_F(ArchiveMenu, AReceptionTheArchiveMissedIsImportedWhenTheNextOneReachesIt)
{
    const QString later = dir.filePath(QStringLiteral("later/archive.sqlite"));
    archiveInto(later);
    SocatServer first;
    receive(first, telemetryLog(5), 5);
    ASSERT_TRUE(waitUntil([&] { return window.statusLine().contains(later); }));
    trigger("disconnectAction");
    first.close();

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("later")));
    SocatServer second;
    receive(second, telemetryLog(3, 101), 3);
    EXPECT_TRUE(waitUntil([&] { return archivedFrames(later, QStringLiteral("OK1TUV")) == 8; }));
    trigger("disconnectAction");
    second.close();
}

// A station name the archive cannot keep, from conf.ini or from the import's dialog, is named and
// archives nothing.
TEST_F(ArchiveMenu, AStationNameTheArchiveCannotKeepIsNamedAndNothingIsArchived)
{
    const QString tooLong(65, QLatin1Char('A'));
    const QString longProblem = QStringLiteral("The station name \"%1\" is longer than 64 characters").arg(tooLong);
    const QString log = writeLog(QStringLiteral("a.kss"), telemetryLog(5));
    for (const QString& station : {QString(), tooLong}) {
        SCOPED_TRACE(station.toStdString());
        chooser->answers.push_back({FileChoice::Chosen, {log}});
        stations->answers.push_back(station);
        trigger("importLogsAction");
        EXPECT_FALSE(window.isImporting());
        EXPECT_EQ(window.statusLine(), station.isEmpty() ? QStringLiteral("The station name is empty") : longProblem);
    }

    Settings settings{dir.path(), true, dir.filePath(QStringLiteral("sessions"))};
    settings.archive = archive;
    settings.station = tooLong;
    window.applySettings(settings);
    const QString notArchived = longProblem + QStringLiteral("; what is received is not archived");
    EXPECT_EQ(window.statusLine(), notArchived);
    SocatServer server;
    receive(server, telemetryLog(8), 8);
    EXPECT_TRUE(waitUntil([&] { return window.statusLine().endsWith(QStringLiteral(" \u2014 ") + notArchived); }))
        << window.statusLine().toStdString();
    trigger("disconnectAction");
    server.close();
    EXPECT_FALSE(QFileInfo::exists(archive));
}

TEST_F(ArchiveMenu, OpenOnlyShowsALog)
{
    open({writeLog(QStringLiteral("pass.kss"), telemetryLog(5))});
    EXPECT_EQ(window.session().table().recordCount(), 5);
    EXPECT_FALSE(QFileInfo::exists(archive));
}

TEST_F(ArchiveMenu, ImportLogsArchivesUnderTheChosenStationAndSaysWhatWasAdded)
{
    const QString a = writeLog(QStringLiteral("a.kss"), telemetryLog(5));
    const QString b = writeLog(QStringLiteral("b.kss"), telemetryLog(7));
    import({a}, QStringLiteral("OK1TUV"));
    EXPECT_EQ(window.statusLine(), archivetexts::archived(QStringLiteral("a.kss"), 5, 0));
    // The same frames heard by another station are its receptions, which the text says; b.kss holds
    // a.kss's five frames and two more, which are all it adds; a log again adds nothing.
    import({b, a}, QStringLiteral("DL2ABC"));
    EXPECT_EQ(window.statusLine(),
              archivetexts::archived(QStringLiteral("a.kss"), 5, 0, 5) + QStringLiteral("; ")
                  + archivetexts::archived(QStringLiteral("b.kss"), 2, 5));
    EXPECT_EQ(stations->known, QStringList{QStringLiteral("OK1TUV")}) << "the archive's stations to pick from";
    // A call sign in another case is the same station.
    import({a}, QStringLiteral("dl2abc"));
    EXPECT_EQ(stations->known, (QStringList{QStringLiteral("DL2ABC"), QStringLiteral("OK1TUV")}));
    EXPECT_EQ(window.statusLine(), archivetexts::archived(QStringLiteral("a.kss"), 0, 5));
    EXPECT_EQ(archivedFrames(archive, QStringLiteral("OK1TUV")), 5);
    EXPECT_EQ(archivedFrames(archive, QStringLiteral("DL2ABC")), 7);
    // The dialog offers conf.ini's station; remembering the last one given is the dialog's own.
    EXPECT_EQ(stations->offered, QStringList(3, QStringLiteral("OK1TUV")));
    EXPECT_EQ(window.session().table().recordCount(), 0);
}

}  // namespace
