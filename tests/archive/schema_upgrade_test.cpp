/*
 * Checks that opening an archive written under an older schema brings it to ArchiveSchemaVersion
 * and leaves it as if each log had been imported once. Each test but the last builds the old
 * tables by running archiveSchemaStep statements and hand-written rows through runRaw, bypassing
 * the writer. It then opens a reader, reads counts and passes back, and imports one more log to
 * see how the upgraded archive matches new receptions. The last test upgrades a stored SQLite
 * archive file and compares it, sample by sample and pass by pass, with a fresh archive built from
 * the same two sample logs.
 */
#include "archive/archive_schema.h"
#include "archive_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace archivetest;

namespace {

// Receptions of the first schema, keyed by log path and offset: the same log imported by another
// path (./a.kss) made its receptions twice, and its frames without the clock twice as well.
QStringList firstSchemaWithDoubles(SqlDialect dialect)
{
    // Only step 1 is applied, so the tables have the first layout: receptions carry source_id and
    // byte_offset and have no occurrence column.
    QStringList statements = archiveSchemaStep(1, dialect);
    // Every frame row gets the same one-byte blob holding zero, written as SQLite's X'' literal or
    // PostgreSQL's bytea escape form.
    const QString bytes = dialect == SqlDialect::Sqlite ? QStringLiteral("X'00'") : QStringLiteral("'\\x00'");
    // v1 is 8 plus id/100, so frame 3 stores 8.03; the merged frames 4 and 5 carry values other
    // than the frames 2 and 3 they fold into.
    const auto frame = [&](int id, int ident, int length, qint64 firstMs) {
        return QStringLiteral(
                   "INSERT INTO frames (id, ident, length, bytes, first_ms, v1) VALUES (%1, %2, %3, %4, %5, %6)")
            .arg(id)
            .arg(ident)
            .arg(length)
            .arg(bytes)
            .arg(firstMs)
            .arg(8.0 + id / 100.0);
    };
    // Station 1 reads a.kss (source 1) and ./a.kss (source 2) at offsets 0, 10 and 20, giving
    // frames 1, 2, 3 and 1, 4, 5; station 2 hears frame 1 through b.kss.
    const auto reception = [](int station, int source, int offset, int frameId, qint64 timeMs) {
        return QStringLiteral("INSERT INTO receptions (station_id, source_id, byte_offset, frame_id, time_ms) "
                              "VALUES (%1, %2, %3, %4, %5)")
            .arg(station)
            .arg(source)
            .arg(offset)
            .arg(frameId)
            .arg(timeMs);
    };
    // The passes row claims 6 frames for station 1, which counts the doubled receptions; the
    // upgrade is expected to bring it down to 3.
    statements << QStringLiteral("INSERT INTO stations (id, name) VALUES (1, 'OK1TVR'), (2, 'DL2ABC')")
               << QStringLiteral("INSERT INTO sources (id, path) VALUES (1, 'a.kss'), (2, './a.kss'), (3, 'b.kss')")
               << frame(1, 100, 36, T0)  // with the clock
               << frame(2, 200, 27, T0 + 60000)  // without it, and its repeat after the same stamp
               << frame(3, 200, 27, T0 + 60000) << frame(4, 200, 27, T0 + 60000)  // the copy's two
               << frame(5, 200, 27, T0 + 60000) << reception(1, 1, 0, 1, T0) << reception(1, 1, 10, 2, T0 + 60000)
               << reception(1, 1, 20, 3, T0 + 60000) << reception(1, 2, 0, 1, T0) << reception(1, 2, 10, 4, T0 + 60000)
               << reception(1, 2, 20, 5, T0 + 60000) << reception(2, 3, 0, 1, T0 + 500)
               << QStringLiteral("INSERT INTO passes (station_id, start_ms, end_ms, frames) VALUES (1, %1, %2, 6), "
                                 "(2, %3, %3, 1)")
                      .arg(T0)
                      .arg(T0 + 60000)
                      .arg(T0 + 500)
               << QStringLiteral("UPDATE archive_schema SET version = 1");
    // Rows written with their ids leave PostgreSQL's identity counters behind them.
    if (dialect == SqlDialect::Postgres) {
        // Without these setval calls the next id PostgreSQL hands out would be 1 and would collide
        // with the rows inserted above.
        for (const char* table : {"stations", "sources", "frames", "passes"})
            statements << QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), (SELECT max(id) FROM %1))")
                              .arg(QLatin1String(table));
    }
    return statements;
}

TEST_F(Archive, TheUpgradeMergesTheDoublesOfAFirstSchemaArchive)
{
    const SqlDialect dialect = TestArchive::onPostgres() ? SqlDialect::Postgres : SqlDialect::Sqlite;
    ASSERT_EQ(archive.runRaw(firstSchemaWithDoubles(dialect)), QString());
    // Opening the reader is what runs the upgrade; every count below is read after it.
    const auto passes = reader()->passes();
    EXPECT_EQ(count(QStringLiteral("SELECT version FROM archive_schema")), ArchiveSchemaVersion);
    // Station 1 keeps frame 1 once plus frame 2 and its repeat; station 2 keeps frame 1. That is 3
    // + 1 = 4.
    EXPECT_EQ(receptions(), 4);
    // Frames 4 and 5 fold into frames 2 and 3, leaving 3 rows.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM frames")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM receptions WHERE station_id = 1 AND frame_id IN (1, 2, 3)")),
              3);
    // The repeat after one stamp becomes occurrence 1 of the first frame without the clock, so no
    // reception goes past 1.
    EXPECT_EQ(count(QStringLiteral("SELECT max(occurrence) FROM receptions")), 1);
    // Entry 1 is the OK1TVR pass and entry 0 the single-frame pass of DL2ABC.
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[1].station, "OK1TVR");
    EXPECT_EQ(passes[1].frames, 3);
    EXPECT_EQ(passes[0].frames, 1);
    // Levels are absent from the rows written above, so any level row was produced by the upgrade.
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM levels")), 0);

    // The archive now knows its receptions by content: the log by either path adds nothing.
    const QByteArray log = textStampFrame(T0 + 60000) + plainFrame(1) + plainFrame(1);
    // The log holds the stamp, a frame and its repeat; archiving two shows that the repeat is kept
    // as a frame of its own.
    const ImportReport report = import(QStringLiteral("OK1TVR"), {writeLog(QStringLiteral("c.kss"), log)});
    EXPECT_EQ(report.failures, QStringList());
    EXPECT_EQ(report.archived,
              QStringList{"c.kss: 2 frames archived, 0 already there"});  // other bytes than the rows above
}

// Stations whose names differ only in case ("South" beside "south") become one; a frame both heard
// is kept once, and a station named in any case afterwards is the same station.
TEST_F(Archive, TheUpgradeMergesStationsThatDifferOnlyInCase)
{
    const SqlDialect dialect = TestArchive::onPostgres() ? SqlDialect::Postgres : SqlDialect::Sqlite;
    QStringList statements;
    // Steps 1 to 3 give receptions an occurrence column and drop byte_offset, unlike the first
    // test's layout.
    for (int step = 1; step <= 3; ++step)
        statements << archiveSchemaStep(step, dialect);
    const QString bytes = dialect == SqlDialect::Sqlite ? QStringLiteral("X'00'") : QStringLiteral("'\\x00'");
    // Frames 1 to 3 are stamped T0, T0+1000 and T0+2000, one second apart.
    for (int id = 1; id <= 3; ++id) {
        statements << QStringLiteral(
                          "INSERT INTO frames (id, ident, length, bytes, first_ms, v1) VALUES (%1, %2, 36, %3, %4, 8)")
                          .arg(id)
                          .arg(100 + id)
                          .arg(bytes)
                          .arg(T0 + (id - 1) * 1000);
    }
    const auto reception = [](int station, int source, int frame) {
        return QStringLiteral("INSERT INTO receptions (station_id, frame_id, time_ms, occurrence, source_id) "
                              "VALUES (%1, %2, %3, 0, %4)")
            .arg(station)
            .arg(frame)
            .arg(T0 + (frame - 1) * 1000)
            .arg(source);
    };
    // South (id 2) heard all three frames and south (id 1) heard the first two, so after the merge
    // station 1 holds frames 1 to 3 once each.
    statements << QStringLiteral("INSERT INTO stations (id, name) VALUES (1, 'south'), (2, 'South'), (3, 'north')")
               << QStringLiteral("INSERT INTO sources (id, path) VALUES (1, 'a.kss'), (2, 'b.kss')")
               << reception(1, 1, 1) << reception(1, 1, 2) << reception(2, 2, 1) << reception(2, 2, 2)
               << reception(2, 2, 3) << reception(3, 1, 1)
               << QStringLiteral("INSERT INTO passes (station_id, start_ms, end_ms, frames) VALUES (1, %1, %2, 2), "
                                 "(2, %1, %3, 3), (3, %1, %1, 1)")
                      .arg(T0)
                      .arg(T0 + 1000)
                      .arg(T0 + 2000);
    if (dialect == SqlDialect::Postgres) {
        for (const char* table : {"stations", "sources", "frames", "passes"})
            statements << QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), (SELECT max(id) FROM %1))")
                              .arg(QLatin1String(table));
    }
    ASSERT_EQ(archive.runRaw(statements), QString());

    const auto upgraded = reader();
    EXPECT_EQ(count(QStringLiteral("SELECT version FROM archive_schema")), ArchiveSchemaVersion);
    // The merged station keeps the lower-case name, the one with id 1.
    EXPECT_EQ(upgraded->stations(), (QStringList{QStringLiteral("north"), QStringLiteral("south")}));
    EXPECT_EQ(receptions(), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM receptions WHERE station_id = 1")), 3);
    // The lookup is given in capitals yet still finds the south pass.
    const auto passes = upgraded->passes(QStringLiteral("SOUTH"));
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].station, QStringLiteral("south"));
    EXPECT_EQ(passes[0].startMs, T0);
    EXPECT_EQ(passes[0].endMs, T0 + 2000);
    EXPECT_EQ(passes[0].frames, 3);
    EXPECT_EQ(passes[0].shared, 1);  // the frame north heard too
    // Frames one second apart give a longest gap of 1000 ms.
    EXPECT_EQ(passes[0].longestSilenceMs, 1000);
    EXPECT_EQ(upgraded->passes().size(), 2u);

    // Named in another case, the station is the one there.
    const QByteArray log = textStampFrame(T0 + 60000) + plainFrame(1);
    // Importing under SOUTH must reuse station 1 rather than add a third station.
    EXPECT_EQ(import(QStringLiteral("SOUTH"), {writeLog(QStringLiteral("c.kss"), log)}).failures, QStringList());
    EXPECT_EQ(reader()->stations(), (QStringList{QStringLiteral("north"), QStringLiteral("south")}));
    // The new frame brings station 1 from 3 receptions to 4.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM receptions WHERE station_id = 1")), 4);
}

// An archive as version 0.8 wrote it: the north sample pass imported as alpha.kss, ./alpha.kss and
// as a copy, the south one by two paths.
TEST_F(Archive, AnArchiveOfVersion08BecomesWhatImportingEachLogOnceGives)
{
    // The stored archive is a SQLite file, so there is nothing to upgrade on PostgreSQL.
    if (TestArchive::onPostgres())
        GTEST_SKIP() << "the file is a SQLite archive";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TUVRAK_ARCHIVE_TEST_DATA "/archive-0.8.sqlite"), archive.location));
    // The copy is made readable and writable by its owner so the upgrade can write to it.
    QFile::setPermissions(archive.location, QFile::ReadOwner | QFile::WriteOwner);
    // The reference archive imports each sample log once, through one path.
    TestArchive fresh;
    const QString samples = QStringLiteral(TUVRAK_SAMPLES_DIR);
    importLogs(fresh.location, QStringLiteral("north"), PassGapMs, {samples + "/north/2015-08-19_0948.kss"});
    importLogs(fresh.location, QStringLiteral("south"), PassGapMs, {samples + "/south/2015-08-19_1123.kss"});
    QString error;
    // As in the other tests, opening the reader upgrades the copied file.
    const auto upgraded = reader();
    const auto expected = ArchiveReader::open(fresh.location, &error);
    ASSERT_TRUE(upgraded && expected) << error.toStdString();

    // 141 receptions remain once the duplicate paths and the copy stored by 0.8 are merged.
    EXPECT_EQ(receptions(), 141);
    EXPECT_EQ(upgraded->frameCount(), expected->frameCount());
    const auto got = upgraded->samples(TimeBase::Reception, 0, T0 * 2);
    const auto want = expected->samples(TimeBase::Reception, 0, T0 * 2);
    ASSERT_EQ(got.size(), want.size());
    // Samples are compared by position, so the upgrade must keep both their values and their time
    // order.
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].timeMs, want[i].timeMs) << i;
        EXPECT_EQ(got[i].values, want[i].values) << i;
        EXPECT_EQ(got[i].stations, want[i].stations) << i;
    }
    const auto gotPasses = upgraded->passes();
    const auto wantPasses = expected->passes();
    ASSERT_EQ(gotPasses.size(), wantPasses.size());
    for (size_t i = 0; i < gotPasses.size(); ++i) {
        EXPECT_EQ(gotPasses[i].station, wantPasses[i].station);
        EXPECT_EQ(gotPasses[i].startMs, wantPasses[i].startMs);
        EXPECT_EQ(gotPasses[i].endMs, wantPasses[i].endMs);
        EXPECT_EQ(gotPasses[i].frames, wantPasses[i].frames);
        EXPECT_EQ(gotPasses[i].min, wantPasses[i].min);
        EXPECT_EQ(gotPasses[i].max, wantPasses[i].max);
    }
    const auto extent = expected->timeExtent(TimeBase::Reception);
    ASSERT_TRUE(extent);
    // Both archives are binned into 50 voltage columns over the reference archive's extent, and
    // the frame counts per column must agree.
    const auto gotColumns =
        upgraded->columns(VoltageChannel, TimeBase::Reception, extent->first, extent->second + 1, 50);
    const auto wantColumns =
        expected->columns(VoltageChannel, TimeBase::Reception, extent->first, extent->second + 1, 50);
    ASSERT_EQ(gotColumns.size(), wantColumns.size());
    for (size_t i = 0; i < gotColumns.size(); ++i)
        EXPECT_EQ(gotColumns[i].frames, wantColumns[i].frames) << i;
}

}  // namespace
