/*
 * Tests BackgroundImport, which runs a log import on another thread, reports its progress and its
 * ImportReport through signals, and refuses a second start while one is running. The first test
 * uses the real importer against a SQLite archive in a temporary folder. The other two replace the
 * importer through setImporter with a stub that semaphores hold in mid-run, so the test thread
 * decides when the worker goes on. The stub learns of a cancel only through its progress callback,
 * which returns false once a cancel has reached the running import.
 */
#include "station/background_import.h"

#include "live_wait.h"
#include "station_logs.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace tuvrak;

// Two logs: a.kss holds 5 records with counters 1 to 5 and b.kss holds 3 with counters 10 to 12,
// so the archive should end with 5 + 3 = 8 frames under OK1TUV.
TEST(BackgroundImport, ImportsLogsIntoASqliteArchiveOneImportAtATime)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("archive.sqlite"));
    const QStringList logs{appendTo(dir.filePath(QStringLiteral("a.kss")), stampedLog(5, 1)),
                           appendTo(dir.filePath(QStringLiteral("b.kss")), stampedLog(3, 10))};
    BackgroundImport import;
    QSignalSpy finished(&import, &BackgroundImport::finished);
    ASSERT_TRUE(import.start(archive, QStringLiteral("OK1TUV"), 600000, logs));
    EXPECT_TRUE(import.isRunning());
    // Same arguments as the running import, so a false here can only come from the
    // one-import-at-a-time rule.
    EXPECT_FALSE(import.start(archive, QStringLiteral("OK1TUV"), 600000, logs)) << "one import at a time";
    // waitUntil keeps the event loop turning, so the worker's finished signal can be delivered to
    // the spy.
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    EXPECT_FALSE(import.isRunning());

    // The first argument of the first finished emission carries the ImportReport inside a
    // QVariant.
    const auto report = finished.front().front().value<ImportReport>();
    EXPECT_EQ(report.archived,
              (QStringList{QStringLiteral("a.kss: 5 frames archived, 0 already there"),
                           QStringLiteral("b.kss: 3 frames archived, 0 already there")}));
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join(u'\n').toStdString();
    EXPECT_EQ(archivedFrames(archive, QStringLiteral("OK1TUV")), 8);
}

// The import is held between two steps: its progress arrives in percent, a cancel given while it runs
// reaches it, and the next import starts fresh, not cancelled.
TEST(BackgroundImport, ACancelReachesTheImportThatRunsAndOnlyThatOne)
{
    // Released by the worker once it has reported 50 of 100, so the test knows the import is held
    // mid-run.
    QSemaphore reached;
    // The worker blocks on this until the test has decided whether to cancel.
    QSemaphore go;
    BackgroundImport import;
    import.setImporter([&](const QString&, const QString&, qint64, const QStringList& paths,
                           const ImportProgress& progress, const ImportOptions&) {
        ImportReport report;
    progress(paths.front(), 50, 100);
    reached.release();
    go.acquire();
    // The second progress call's return value becomes the report's cancelled flag, so the flag
    // shows whether the cancel reached this run.
    report.cancelled = !progress(paths.front(), 60, 100);
    report.stoppedAt = paths.front();
    return report;
});
QSignalSpy progress(&import, &BackgroundImport::progress);
QSignalSpy finished(&import, &BackgroundImport::finished);

// One BackgroundImport serves both runs: the cancelled run comes first, so the second run shows
// that a cancel does not carry over to the next start.
for (const bool cancelled : {true, false}) {
    SCOPED_TRACE(cancelled);
    // Clearing the spy lets finished.size() == 1 count only this run's end.
    finished.clear();
    ASSERT_TRUE(
        import.start(QStringLiteral("archive.sqlite"), QStringLiteral("OK1TUV"), 600000, {QStringLiteral("a.kss")}));
    // Waiting here means cancel() is called while the importer is inside its run, between its two
    // progress calls.
    reached.acquire();
    if (cancelled)
        import.cancel();
    go.release();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(finished.front().front().value<ImportReport>().cancelled, cancelled);
}
// Two progress calls in each of two runs give 4 signals, so even the call answered with a cancel
// is still reported.
ASSERT_TRUE(waitUntil([&] { return progress.size() == 4; }));
EXPECT_EQ(progress.front(), (QVariantList{QStringLiteral("a.kss"), 50}));
EXPECT_EQ(progress.back(), (QVariantList{QStringLiteral("a.kss"), 60}));
}

// Destroying it while an import is held cancels that import and waits for it.
TEST(BackgroundImport, DestroyingItCancelsAndWaitsForTheImport)
{
    QSemaphore reached;
    // Atomic because the importer sets it on the worker thread and the test reads it on this one.
    std::atomic<bool> sawCancel = false;
    {
        BackgroundImport import;
        import.setImporter([&](const QString&, const QString&, qint64, const QStringList& paths,
                               const ImportProgress& progress, const ImportOptions&) {
            reached.release();
        // Only a cancel makes progress return false, so this loop ends only when the destructor
        // cancels the import.
        while (progress(paths.front(), 0, 1))
            QThread::yieldCurrentThread();
        sawCancel = true;
        return ImportReport{};
    });
    ASSERT_TRUE(import.start(QStringLiteral("archive.sqlite"), QStringLiteral("OK1TUV"), 1, {QStringLiteral("a.kss")}));
    // The import is known to be running before the scope closes, so the destructor meets a live
    // import.
    reached.acquire();
}
// The flag can only be true here if the destructor waited for the importer to leave its loop
// before it returned.
EXPECT_TRUE(sawCancel);
}
