/*
 * Tests the housekeeping calls renameStation, forgetImport and backupArchive. Each takes the
 * archive's location, makes its whole change and returns a HousekeepingResult with ok and a
 * message. Logs are written and imported through the Archive fixture, and results are read back
 * through its reader and reception count. Renaming into an existing station keeps one reception
 * per frame. Forgetting a log removes its receptions and only the frames no other log holds. A
 * backup copies the committed state even while another connection holds uncommitted deletes.
 */
#include "archive/archive_housekeeping.h"
#include "archive_fixture.h"

#include <gtest/gtest.h>

using namespace archivetest;

namespace {

// Clock frames a minute apart, the k-th of them at T0 + k minutes.
QByteArray clockFrames(int first, int last)
{
    // Frame k is stamped T0 + k minutes and carries a clock that also advances 60 s per frame. So
    // first to last give last - first + 1 frames of one steady pass.
    QByteArray log;
    for (int k = first; k <= last; ++k)
        log += textStampFrame(T0 + k * 60000LL) + clockFrame(quint32(1439976000 + k * 60), quint16(1400 + k));
    return log;
}

TEST_F(Archive, ARenamedStationMergesIntoOneThatExistsKeepingEachFrameOnce)
{
    // The same pass imported under a mistyped name, and the rest of it under the right one.
    import(QStringLiteral("OK1TVX"), {writeLog(QStringLiteral("a.kss"), clockFrames(0, 9))});
    import(QStringLiteral("OK1TVR"), {writeLog(QStringLiteral("b.kss"), clockFrames(5, 14))});
    // Each log brings ten receptions: frames 0 to 9 and frames 5 to 14.
    EXPECT_EQ(receptions(), 20);

    // Merging into an existing station keeps one reception per frame: 10 + 10 - 5 = 15.
    const HousekeepingResult merged = renameStation(archive.location, "OK1TVX", "OK1TVR", PassGapMs);
    EXPECT_TRUE(merged.ok);
    EXPECT_EQ(merged.message, "Station OK1TVX is now part of OK1TVR");
    EXPECT_EQ(reader()->stations(), QStringList{"OK1TVR"});
    // Frames 5 to 9 both heard.
    EXPECT_EQ(receptions(), 15);
    const auto passes = reader()->passes();
    // The fifteen frames, a minute apart, form one pass spanning minutes 0 to 14.
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].startMs, T0);
    EXPECT_EQ(passes[0].endMs, T0 + 14 * 60000);
    EXPECT_EQ(passes[0].frames, 15);

    // When the new name belongs to no station, the same call is a plain rename with its own
    // message.
    const HousekeepingResult renamed = renameStation(archive.location, "OK1TVR", "DL2ABC", PassGapMs);
    EXPECT_EQ(renamed.message, "Station OK1TVR is now DL2ABC");
    EXPECT_EQ(reader()->stations(), QStringList{"DL2ABC"});
    EXPECT_EQ(reader()->samples(TimeBase::Reception, 0, T0 * 2, "DL2ABC").size(), 15u);

    const HousekeepingResult missing = renameStation(archive.location, "NOSUCH", "DL2ABC", PassGapMs);
    // An unknown source station fails, and the message names the archive.
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "The archive " + archive.location + " holds no station NOSUCH");
}

TEST_F(Archive, AForgottenImportTakesItsReceptionsAndTheFramesOnlyItHeld)
{
    const QString first = writeLog(QStringLiteral("first.kss"), passLog(T0, 1439976000));
    const QString wrong = writeLog(QStringLiteral("wrong.kss"), passLog(T0 + 3600000, 1439979600));
    import(QStringLiteral("OK1TVR"), {first, wrong});
    // Another station heard the second pass too: those frames stay, with its receptions.
    import(QStringLiteral("DL2ABC"), {writeLog(QStringLiteral("other.kss"), passLog(T0 + 3600000, 1439979600, 500))});
    EXPECT_EQ(reader()->frameCount(), 20);

    // The wrong log's 10 receptions go, but its frames stay, because the other station's
    // receptions of them remain.
    const HousekeepingResult result = forgetImport(archive.location, wrong, PassGapMs);
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.message, "wrong.kss: 10 receptions forgotten, 0 frames removed");
    // 20 receptions are left: 10 from the first log and 10 from other.kss.
    EXPECT_EQ(receptions(), 20);
    auto passes = reader()->passes();
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].station, "DL2ABC");
    EXPECT_EQ(passes[1].startMs, T0);

    // other.kss now holds the second pass's frames alone, so forgetting it removes them. That
    // leaves 20 - 10 = 10 frames and one pass.
    forgetImport(archive.location, archive.dir.filePath(QStringLiteral("other.kss")), PassGapMs);
    EXPECT_EQ(reader()->frameCount(), 10);
    EXPECT_EQ(reader()->passes().size(), 1u);
    // Imported again, the log is whole again.
    EXPECT_EQ(import(QStringLiteral("OK1TVR"), {wrong}).archived,
              QStringList{"wrong.kss: 10 frames archived, 0 already there"});

    const HousekeepingResult never = forgetImport(archive.location, QStringLiteral("/nowhere/never.kss"), PassGapMs);
    // A log that was never imported fails, and the message says the archive was not changed.
    EXPECT_FALSE(never.ok);
    EXPECT_EQ(never.message,
              "The archive " + archive.location
                  + " was not changed: /nowhere/never.kss was never "
                    "imported into the archive");
}

TEST_F(Archive, ABackupIsAWholeArchiveEvenWhileAnotherProgramWrites)
{
    import(QStringLiteral("OK1TVR"), {writeLog(QStringLiteral("a.kss"), passLog(T0, 1439976000))});
    const QString file = archive.dir.filePath(QStringLiteral("backup.sqlite"));
    // A PostgreSQL archive is not copied at all; the call only refuses.
    if (TestArchive::onPostgres()) {
        const HousekeepingResult refused = backupArchive(archive.location, file);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, "A PostgreSQL archive is backed up with pg_dump (see pg_dump(1))");
        return;
    }
    // A target equal to the archive itself is refused.
    EXPECT_EQ(backupArchive(archive.location, archive.location).message,
              archive.location + " is the archive itself; a backup goes to another file");
    QString error;
    const auto writing = ArchiveDatabase::open(archive.location, &error);
    ASSERT_TRUE(writing && writing->beginWrite(&error)) << error.toStdString();
    // A second connection deletes every reception without committing. The backup must still see
    // the ten committed frames.
    QSqlQuery(writing->db()).exec(QStringLiteral("DELETE FROM receptions"));

    const HousekeepingResult result = backupArchive(archive.location, file);
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.message, archive.location + " has been backed up to " + file);
    // The rollback comes only after the backup, so the backup ran while the other write was still
    // open.
    writing->db().rollback();
    const auto copy = ArchiveReader::open(file, &error);
    ASSERT_TRUE(copy) << error.toStdString();
    EXPECT_EQ(copy->frameCount(), 10);
    EXPECT_EQ(copy->passes().size(), 1u);
    // No non-empty -wal file sits beside the copy, so the backup file alone holds the data.
    EXPECT_FALSE(QFile::exists(file + "-wal") && QFileInfo(file + "-wal").size() > 0);
}

}  // namespace
