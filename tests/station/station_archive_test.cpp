/*
 * Tests StationArchive, a sink added to a DecodingSession that writes the frames of a live
 * reception (followLog) into a SQLite archive under the configured station, while logs opened with
 * openLogs only for viewing are not archived. Each test configures the archive from Settings
 * through StationConfig. When a batch cannot be written, the archive emits behind and keeps the
 * reason in behindText. Once a later batch succeeds, it imports the followed log to add what was
 * missed, and finish() tries that import once more at the end. The tests also cover the importer
 * hook, which must wait for a user's running import, and the stationtexts helpers that build the
 * shown texts.
 */
#include "station/station_archive.h"

#include "live_wait.h"
#include "session/decoding_session.h"
#include "session/reception_controller.h"
#include "settings/settings.h"
#include "station/station_texts.h"
#include "station_logs.h"

#include <QDir>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using namespace tuvrak;

namespace {
// The station that configFor uses unless a test passes another.
const QString Station = QStringLiteral("OK1TUV");

// A session whose receptions reach the station's archive, as in the window and tuvrak-export.
class StationArchiveTest : public ::testing::Test {
protected:
    // Without this sink the archive would never see the frames the session decodes.
    StationArchiveTest() { session.addSink(&archive); }
    // Ends the reception in the destructor's body, before the members are destroyed in reverse
    // order (archive, then reception, then session), so no reception is still running while they
    // go away.
    ~StationArchiveTest() override { reception.end(); }

    StationConfig configFor(const QString& location, const QString& station = Station) const
    {
        Settings settings;
        // Tests pass a path in a missing folder to make writes fail until the folder is made.
        settings.archive = location;
        settings.station = station;
        settings.sessionFolder = dir.filePath(QStringLiteral("sessions"));
        return StationConfig::fromSettings(settings);
    }
    QString log(const QString& name) const { return dir.filePath(name); }
    // As a program's reception ends: the session has handed its last frames to the sinks.
    void endReception()
    {
        reception.end();
        // Once the session stops running it has handed its last frames to the sinks, so counts
        // taken after this are final.
        EXPECT_TRUE(waitUntil([&] { return !session.isRunning(); }));
    }

    QTemporaryDir dir;
    DecodingSession session;
    ReceptionController reception{session};
    StationArchive archive{reception};
};
}  // namespace

TEST(StationConfig, TakesTheSettingsInTheUnitsTheProgramsUse)
{
    Settings settings;
    settings.archive = QStringLiteral("/srv/archive.sqlite");
    settings.station = QStringLiteral("DL2ABC");
    settings.sessionFolder = QStringLiteral("/srv/sessions");
    settings.passGapMinutes = 7;
    settings.archiveWaitMinutes = 2;
    const StationConfig config = StationConfig::fromSettings(settings);
    EXPECT_EQ(config.archive, settings.archive);
    EXPECT_EQ(config.station, settings.station);
    EXPECT_TRUE(config.stationProblem.isEmpty());
    // Minutes become milliseconds: 7 gives 420000 and 2 gives 120000.
    EXPECT_EQ(config.passGapMs, 7 * 60'000);
    EXPECT_EQ(config.writeWaitMs, 2 * 60'000);
    EXPECT_EQ(config.sessionPlace.folder, settings.sessionFolder);
    EXPECT_TRUE(config.sessionPlace.file.isEmpty());
    // A name of 65 characters is one the archive cannot keep, so fromSettings reports a
    // stationProblem.
    settings.station = QString(65, QLatin1Char('A'));
    EXPECT_FALSE(StationConfig::fromSettings(settings).stationProblem.isEmpty());
}

TEST_F(StationArchiveTest, AReceptionIsArchivedAsItArrivesAndLogsOpenedToBeLookedAtAreNot)
{
    const QString location = dir.filePath(QStringLiteral("archive.sqlite"));
    archive.configure(configFor(location));
    // Opened for viewing with counters 50 to 53; these 4 frames must not reach the archive.
    reception.openLogs({appendTo(log(QStringLiteral("other.kss")), stampedLog(4, 50))});
    ASSERT_TRUE(waitUntil([&] { return !session.isRunning(); }));

    QSignalSpy notices(&archive, &StationArchive::notice);
    const QString followed = appendTo(log(QStringLiteral("live.kss")), stampedLog(3, 1));
    reception.followLog(followed);
    // Three frames show up while the reception still runs, so archiving happens as frames arrive
    // and not at the end.
    EXPECT_TRUE(waitUntil([&] { return archivedFrames(location, Station) == 3; }));
    // Two more records, counters 4 and 5, bring the count to 3 + 2 = 5.
    appendTo(followed, stampedLog(2, 4));
    EXPECT_TRUE(waitUntil([&] { return archivedFrames(location, Station) == 5; }));
    EXPECT_TRUE(archive.behindText().isEmpty());
    endReception();
    EXPECT_TRUE(archive.finish());
    EXPECT_EQ(archivedFrames(location, QString()), 5) << "the opened log is another station's";
    ASSERT_FALSE(notices.isEmpty());
    // The last notice sums the whole reception: 3 + 2 = 5 frames archived, none of them already
    // there.
    EXPECT_EQ(notices.back().front().toString(), QStringLiteral("live.kss: 5 frames archived, 0 already there"));
}

// The archive's folder is missing at first: reception goes on and says so, and once a batch
// reaches the archive again the session log is imported, adding what the failed batch missed.
TEST_F(StationArchiveTest, WhatAFailedBatchMissedIsImportedOnceTheArchiveTakesABatchAgain)
{
    // The folder "later" does not exist, so the archive file cannot be created and every batch
    // fails until the folder is made.
    const QString location = dir.filePath(QStringLiteral("later/archive.sqlite"));
    archive.configure(configFor(location));
    QSignalSpy behind(&archive, &StationArchive::behind);
    QSignalSpy imports(&archive, &StationArchive::importFinished);
    const QString followed = appendTo(log(QStringLiteral("live.kss")), stampedLog(5, 1));
    reception.followLog(followed);
    ASSERT_TRUE(waitUntil([&] { return !behind.isEmpty(); }));
    EXPECT_TRUE(archive.behindText().contains(location)) << archive.behindText().toStdString();
    // The behind signal carries the same text that behindText returns.
    EXPECT_EQ(behind.front().front().toString(), archive.behindText());

    // With the folder made, the next batch can create the archive.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("later")));
    appendTo(followed, stampedLog(3, 6));
    // 8 = the 3 new frames from the live batch plus the 5 the failed batch missed, which only the
    // catch-up import of the log can add.
    EXPECT_TRUE(waitUntil([&] { return archivedFrames(location, Station) == 8; }));
    // The catch-up runs as a single import and ends with one importFinished signal.
    EXPECT_TRUE(waitUntil([&] { return imports.size() == 1 && !archive.isImporting(); }));
    EXPECT_TRUE(imports.front().front().value<ImportReport>().failures.isEmpty());
    EXPECT_TRUE(archive.behindText().isEmpty());
    endReception();
    EXPECT_TRUE(archive.finish());
    EXPECT_EQ(archivedFrames(location, Station), 8);
}

// A program that ends with its reception (tuvrak-export) tries once more at the end: it fails while
// the archive still cannot be written, and adds everything once it can.
TEST_F(StationArchiveTest, FinishingImportsWhatTheArchiveMissedOrSaysItCouldNot)
{
    const QString location = dir.filePath(QStringLiteral("later/archive.sqlite"));
    archive.configure(configFor(location));
    QSignalSpy behind(&archive, &StationArchive::behind);
    reception.followLog(appendTo(log(QStringLiteral("live.kss")), stampedLog(5, 1)));
    ASSERT_TRUE(waitUntil([&] { return !behind.isEmpty(); }));
    endReception();

    // finish() returns false while the archive still cannot be written, and the reason stays in
    // behindText.
    EXPECT_FALSE(archive.finish());
    EXPECT_FALSE(archive.behindText().isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("later")));
    // Now finish() can import the whole followed log: all 5 frames.
    EXPECT_TRUE(archive.finish());
    EXPECT_EQ(archivedFrames(location, Station), 5);
}

TEST_F(StationArchiveTest, AStationNameTheArchiveCannotKeepArchivesNothingAndSaysSoBesideTheReception)
{
    const QString location = dir.filePath(QStringLiteral("archive.sqlite"));
    // A station of blanks only is reported as an empty name.
    archive.configure(configFor(location, QStringLiteral("  ")));
    const QString notArchived = QStringLiteral("The station name is empty; what is received is not archived");
    EXPECT_EQ(archive.behindText(), notArchived);
    reception.followLog(appendTo(log(QStringLiteral("live.kss")), stampedLog(3, 1)));
    // Decoding goes on: the session's table holds the 3 records even though nothing is archived.
    ASSERT_TRUE(waitUntil([&] { return session.table().recordCount() == 3; }));
    endReception();
    EXPECT_TRUE(archive.finish());
    // With no station, not even the archive file is created.
    EXPECT_FALSE(QFileInfo::exists(location));

    const struct {
        QString text;
        QString behind;
        QString shown;
    } cases[] = {
        {QStringLiteral("Receiving from a:1: 3 frames"), QString(), QStringLiteral("Receiving from a:1: 3 frames")},
        {QStringLiteral("Receiving from a:1: 3 frames"), notArchived,
         QStringLiteral("Receiving from a:1: 3 frames \u2014 ") + notArchived},
    };
    // withBeside adds " — " and the behind text only when that text is not empty; otherwise the
    // text is shown as it is.
    for (const auto& c : cases)
        EXPECT_EQ(stationtexts::withBeside(c.text, c.behind), c.shown);

    // A valid station again: what was said goes.
    archive.configure(configFor(location));
    // Configuring a valid station clears what was said about the empty one.
    EXPECT_TRUE(archive.behindText().isEmpty());
}

TEST(StationTexts, AnImportEndsWithWhatEachLogAddedAndItsStrayBytesThenWhatFailedOrWhereACancelStopped)
{
    ImportReport report;
    report.archived = QStringList{QStringLiteral("a.kss: 5 frames archived, 0 already there")};
    report.stray = QStringList{QStringLiteral("a.kss: 7 bytes were no Tuvrak-1 frame")};
    report.failures = QStringList{QStringLiteral("b.kss could not be read")};
    // importEnd joins the archived lines, the stray-byte lines and the failures in that order,
    // separated by "; ".
    EXPECT_EQ(stationtexts::importEnd(report),
              QStringLiteral("a.kss: 5 frames archived, 0 already there; a.kss: 7 "
                             "bytes were no Tuvrak-1 frame; b.kss could not be read"));
    report.cancelled = true;
    report.stoppedAt = QStringLiteral("/logs/c.kss");
    // A cancel adds the path where the import stopped, followed by ": import cancelled".
    EXPECT_TRUE(stationtexts::importEnd(report).endsWith(QStringLiteral("; /logs/c.kss: import cancelled")));
}

// A catch-up that arrives while the user's import runs waits for its end, then imports the missed
// log under this station.
TEST_F(StationArchiveTest, ACatchUpWaitsForTheImportThatRuns)
{
    // Holds the first importer call, the user's import, so the catch-up arrives while that import
    // is still running.
    QSemaphore go;
    struct Call {
        QString station;
        QStringList paths;
    };
    // The importer runs off the test thread, so the recorded calls are guarded.
    std::mutex mutex;
    std::vector<Call> calls;
    archive.setImporter([&](const QString& location, const QString& station, qint64 passGapMs, const QStringList& paths,
                            const ImportProgress& progress, const ImportOptions& options) {
        bool first = false;
        {
            std::lock_guard lock(mutex);
            calls.push_back({station, paths});
            // Only the first call blocks; the catch-up call goes straight through to the real
            // importLogs.
            first = calls.size() == 1;
        }
        if (first)
            go.acquire();
        return importLogs(location, station, passGapMs, paths, progress, options);
    });
    const QString location = dir.filePath(QStringLiteral("later/archive.sqlite"));
    archive.configure(configFor(location));
    QSignalSpy behind(&archive, &StationArchive::behind);
    QSignalSpy imports(&archive, &StationArchive::importFinished);
    // Counters 40 and 41, imported by the user under DL2ABC rather than the configured station.
    const QString other = appendTo(log(QStringLiteral("other.kss")), stampedLog(2, 40));
    const QString followed = appendTo(log(QStringLiteral("live.kss")), stampedLog(5, 1));
    reception.followLog(followed);
    // The archive's folder is missing, so the live batches fail and the archive falls behind.
    ASSERT_TRUE(waitUntil([&] { return !behind.isEmpty(); }));

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("later")));
    // Started after the folder exists; it blocks on go inside the importer.
    ASSERT_TRUE(archive.importLogs(QStringLiteral("DL2ABC"), {other}));
    // A second user import is refused while the first is running.
    EXPECT_FALSE(archive.importLogs(QStringLiteral("DL2ABC"), {other})) << "one import at a time";
    appendTo(followed, stampedLog(3, 6));
    // A live batch succeeding clears behindText, which is what triggers the catch-up.
    ASSERT_TRUE(waitUntil([&] { return archive.behindText().isEmpty(); })) << "a batch reached the archive";
    {
        std::lock_guard lock(mutex);
        // The catch-up has not reached the importer because the user's import still holds it.
        EXPECT_EQ(calls.size(), 1u) << "the catch-up waits";
    }
    go.release();
    // Two importFinished signals: the user's import, then the catch-up.
    ASSERT_TRUE(waitUntil([&] { return imports.size() == 2 && !archive.isImporting(); }));
    std::lock_guard lock(mutex);
    ASSERT_EQ(calls.size(), 2u);
    // The catch-up imports under the configured station, not the station of the user's import.
    EXPECT_EQ(calls[1].station, Station);
    EXPECT_EQ(calls[1].paths, QStringList{followed});
    // 8 = the 3 frames of the live batch plus the 5 missed ones from the catch-up; the user's 2
    // frames stay under DL2ABC.
    EXPECT_EQ(archivedFrames(location, Station), 8);
    EXPECT_EQ(archivedFrames(location, QStringLiteral("DL2ABC")), 2);
}
