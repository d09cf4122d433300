/*
 * Tests importing telemetry logs into an archive and reading them back. Each case writes logs into
 * the fixture's temporary folder and imports them per station with the ten-minute pass gap. It
 * then checks frame and reception counts, passes, samples and level columns. A frame heard by
 * several stations is stored once, with one reception per station, and results must not depend on
 * import order or batching. Failure cases cover a newer schema, files that are no archive, a full
 * or read-only disk, a server stopped mid-import and a file without frames. Some cases run only on
 * files, others only on the server backend.
 */
#include "archive/archive_database.h"
#include "archive/archive_import.h"
#include "archive/archive_reader.h"
#include "archive/archive_schema.h"
#include "archive/archive_store.h"
#include "archive_fixture.h"
#include "archive_frames.h"
#include "log_builder.h"
#include "test_archive.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QThread>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace tuvrak;
using namespace logbuilder;
using namespace archivetest;

namespace {

TEST_F(Archive, TheSameLogTwiceAddsNothingTheSecondTime)
{
    const QString log = writeLog(QStringLiteral("pass.kss"), passLog(T0, 1439976000));
    ImportReport first = import(QStringLiteral("OK1TVR"), {log});
    EXPECT_EQ(first.archived, QStringList{"pass.kss: 10 frames archived, 0 already there"});
    EXPECT_EQ(first.failures, QStringList());
    // The second import finds all ten frames already stored, adds no reception, and leaves the
    // single pass unchanged.
    ImportReport second = import(QStringLiteral("OK1TVR"), {log});
    EXPECT_EQ(second.archived, QStringList{"pass.kss: 0 frames archived, 10 already there"});
    EXPECT_EQ(reader()->frameCount(), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM receptions")), 10);
    const auto passes = reader()->passes();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].frames, 10);
    EXPECT_EQ(passes[0].startMs, T0);
    EXPECT_EQ(passes[0].endMs, T0 + 9 * 60000);
    // The pass's voltage range runs from raw 1400 to raw 1409, its first and last frames.
    EXPECT_DOUBLE_EQ(*passes[0].min[VoltageChannel], volts(1400));
    EXPECT_DOUBLE_EQ(*passes[0].max[VoltageChannel], volts(1409));
    // Frame 4 lacks the counter, yet the pass keeps a counter range from the other nine frames.
    EXPECT_FALSE(passes[0].min[CounterChannel] == std::nullopt);
}

TEST_F(Archive, TwoStationsOfTheSamePassKeepEachFrameOnceAndTheirOwnPasses)
{
    // The second station's clock runs 2 s behind; it heard the pass too.
    const QString a = writeLog(QStringLiteral("a.kss"), passLog(T0, 1439976000));
    // Identical bytes and clocks let every frame match the first station's, so frames stay at 10
    // while receptions reach 20.
    const QString b = writeLog(QStringLiteral("b.kss"), passLog(T0, 1439976000, -2000));
    import(QStringLiteral("OK1TVR"), {a});
    EXPECT_EQ(import(QStringLiteral("DL2ABC"), {b}).archived,
              QStringList{"b.kss: 10 frames archived, 0 already there, 10 of them already archived from other "
                          "stations"});
    EXPECT_EQ(reader()->frameCount(), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM receptions")), 20);
    const auto passes = reader()->passes();
    // There is one pass per station, ordered by station name.
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].station, "DL2ABC");
    EXPECT_EQ(passes[1].station, "OK1TVR");
    EXPECT_EQ(passes[0].frames, 10);
    const auto samples = reader()->samples(TimeBase::Reception, T0 - 60000, T0 + 3600000);
    ASSERT_EQ(samples.size(), 10u);
    EXPECT_EQ(samples[0].timeMs, T0 - 2000);  // the earliest reception
    // Both stations heard every frame and are listed in sorted order.
    EXPECT_EQ(samples[0].stations, (QStringList{"DL2ABC", "OK1TVR"}));
    EXPECT_EQ(reader()->stations(), (QStringList{"DL2ABC", "OK1TVR"}));
    // Filtering by one station keeps every frame that station heard, whether shared or not.
    EXPECT_EQ(reader()->samples(TimeBase::Reception, T0 - 60000, T0 + 3600000, QStringLiteral("DL2ABC")).size(), 10u);
}

ArchivedFrame archived(const QByteArray& content, qint64 timeMs)
{
    // Drops the first byte of the content and dereferences the result, so the content must yield a
    // frame.
    return *archivedDataFrame(QByteArrayView(content).sliced(1), timeMs);
}

// What an archive holds for the comparison of two: samples with their stations, passes, and each
// station's and all stations' levels over the day.
struct Held {
    std::vector<ArchiveSample> samples;
    std::vector<ArchivePass> passes;
    std::vector<TimeColumn> levels;
};

// Reads the samples within an hour of T0 and all passes. It also reads one voltage column over two
// days for all stations and for A, B and C, under both time bases. The clock base starts at 0
// because the clocks in that test are at most 1000 s.
Held heldIn(const QString& location)
{
    QString error;
    const auto reader = ArchiveReader::open(location, &error);
    Held held{reader->samples(TimeBase::Reception, T0 - 3600000, T0 + 3600000), reader->passes(), {}};
    for (const QString& station : {QString(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        for (const TimeBase base : {TimeBase::Reception, TimeBase::SatelliteClock}) {
            const qint64 from = base == TimeBase::Reception ? T0 - 86400000 : 0;
            const auto columns = reader->columns(VoltageChannel, base, from, from + 2 * 86400000, 1, station);
            held.levels.insert(held.levels.end(), columns.begin(), columns.end());
        }
    }
    return held;
}

// A server's commit writes many stations at once, some twice: the archive holds what their batches
// written one after another give. B heard A's frames earlier; C's frame joins C's two passes; A's
// second batch brings a frame again and a new one.
TEST_F(Archive, StationsWrittenInOneCommitAreTheirBatchesWrittenOneAfterAnother)
{
    const qint64 minute = 60000;
    // C's two earlier frames lie 15 minutes apart, beyond the 10-minute gap, so they start as two
    // passes.
    const std::vector<FrameBatch> before{
        {"C", {}, {archived(clockContent(100, 1500), T0), archived(clockContent(1000, 1510), T0 + 15 * minute)}, {}}};
    // B's frames repeat A's bytes with earlier stamps, and B's clockless frame is 3 s from A's, so
    // all three match. Batch 'a' repeats A's first frame and adds one new frame.
    const std::vector<FrameBatch> commit{
        {"A",
         {},
         {archived(clockContent(200, 1400), T0 + 1000), archived(clockContent(260, 1401), T0 + minute + 1000),
          archived(plainContent(1402), T0 + 2 * minute)},
         {}},
        {"B",
         {},
         {archived(clockContent(200, 1400), T0 - 4000), archived(clockContent(260, 1401), T0 + minute - 4000),
          archived(plainContent(1402), T0 + 2 * minute + 3000)},
         StationPosition{48.2, 16.4}},
        {"C", {}, {archived(clockContent(500, 1505), T0 + 7 * minute)}, {}},
        {"a",
         {},
         {archived(clockContent(200, 1400), T0 + 1000), archived(clockContent(320, 1403), T0 + 3 * minute)},
         {}},  // A again: names are case-free
    };
    TestArchive oneByOne;
    std::vector<BatchResult> together;
    std::vector<BatchResult> apart;
    {
        QString error;
        auto database = ArchiveDatabase::open(archive.location, &error);
        // One archive receives the earlier batch and then the whole commit through writeAll. The
        // other receives the same batches one write at a time.
        ArchiveStore store(*database, PassGapMs);
        store.writeAll(before);
        together = store.writeAll(commit);
        auto other = ArchiveDatabase::open(oneByOne.location, &error);
        ArchiveStore alone(*other, PassGapMs);
        alone.write(before[0]);
        for (const FrameBatch& batch : commit)
            apart.push_back(alone.write(batch));
    }
    ASSERT_EQ(together.size(), apart.size());
    qint64 newFrames[2] = {0, 0};
    // Per-batch counts must agree, while newFrames is compared only as a total.
    for (size_t b = 0; b < apart.size(); ++b) {
        EXPECT_EQ(together[b].error, QString()) << b;
        EXPECT_EQ(together[b].added, apart[b].added) << b;
        EXPECT_EQ(together[b].alreadyThere, apart[b].alreadyThere) << b;
        EXPECT_EQ(together[b].addedFrames, apart[b].addedFrames) << b;
        newFrames[0] += together[b].newFrames;
        newFrames[1] += apart[b].newFrames;
    }
    // Batch 'a' brings A's first frame again.
    EXPECT_EQ(together[3].alreadyThere, 1);
    EXPECT_EQ(newFrames[0], newFrames[1]);

    const Held one = heldIn(archive.location);
    const Held other = heldIn(oneByOne.location);
    // C's three frames plus A's four. Every B frame and the repeat in 'a' matched one of these.
    // C's frame at 7 minutes bridges C's two passes with gaps of 7 and 8 minutes.
    ASSERT_EQ(one.samples.size(), 7u);
    ASSERT_EQ(other.samples.size(), one.samples.size());
    for (size_t i = 0; i < one.samples.size(); ++i) {
        EXPECT_EQ(one.samples[i].timeMs, other.samples[i].timeMs) << i;
        EXPECT_EQ(one.samples[i].values, other.samples[i].values) << i;
        EXPECT_EQ(one.samples[i].stations, other.samples[i].stations) << i;
    }
    EXPECT_EQ(one.samples[0].timeMs, T0 - 4000);  // B's reception came first
    ASSERT_EQ(one.passes.size(), 3u);  // C's two are one now
    ASSERT_EQ(other.passes.size(), one.passes.size());
    for (size_t i = 0; i < one.passes.size(); ++i) {
        EXPECT_EQ(one.passes[i].station, other.passes[i].station) << i;
        EXPECT_EQ(std::tuple(one.passes[i].startMs, one.passes[i].endMs, one.passes[i].frames, one.passes[i].shared,
                             one.passes[i].longestSilenceMs),
                  std::tuple(other.passes[i].startMs, other.passes[i].endMs, other.passes[i].frames,
                             other.passes[i].shared, other.passes[i].longestSilenceMs))
            << i;
        EXPECT_EQ(one.passes[i].min, other.passes[i].min) << i;
        EXPECT_EQ(one.passes[i].max, other.passes[i].max) << i;
    }
    ASSERT_EQ(other.levels.size(), one.levels.size());
    for (size_t i = 0; i < one.levels.size(); ++i) {
        EXPECT_EQ(one.levels[i].frames, other.levels[i].frames) << i;
        EXPECT_EQ(one.levels[i].min, other.levels[i].min) << i;
        EXPECT_EQ(one.levels[i].max, other.levels[i].max) << i;
    }
}

struct WithoutClockCase {
    const char* name;
    qint64 secondStationShiftMs;
    const char* secondStation;
    qint64 frames;
};

// Parameterised over the second station, its stamp shift, and the expected frame count.
class FramesWithoutClock : public Archive, public ::testing::WithParamInterface<WithoutClockCase> { };

// Equal bytes without the clock are one frame when two stations heard them within 30 s.
TEST_P(FramesWithoutClock, AreOneFrameOnlyWhenTwoStationsHeardThemWithin30s)
{
    // Both logs carry one identical clockless frame. Receptions are always two, whether or not the
    // frames merge.
    const WithoutClockCase& c = GetParam();
    import(QStringLiteral("OK1TVR"), {writeLog(QStringLiteral("a.kss"), textStampFrame(T0) + plainFrame(1500))});
    import(QLatin1String(c.secondStation),
           {writeLog(QStringLiteral("b.kss"), textStampFrame(T0 + c.secondStationShiftMs) + plainFrame(1500))});
    EXPECT_EQ(reader()->frameCount(), c.frames);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM receptions")), 2);
}

// Shifts of 20 s and −30 s fall within the window, so the bound is inclusive, while 31 s falls
// outside. The same station hearing the frame again 1 s later keeps two frames.
INSTANTIATE_TEST_SUITE_P(Layout27, FramesWithoutClock,
                         ::testing::Values(WithoutClockCase{"Within", 20000, "DL2ABC", 1},
                                           WithoutClockCase{"JustWithin", -30000, "DL2ABC", 1},
                                           WithoutClockCase{"Outside", 31000, "DL2ABC", 2},
                                           WithoutClockCase{"SameStationAgain", 1000, "OK1TVR", 2}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Archive, AnyImportOrderGivesTheSameSamples)
{
    // B's stamps run 5 s later and its late clockless frame 10 s later, so every frame still
    // matches across stations. Here B imports first, while the copy below imports A first.
    const QByteArray aBytes = passLog(T0, 1439976000) + textStampFrame(T0 + 3 * 3600000) + plainFrame(1300);
    const QByteArray bBytes =
        passLog(T0, 1439976000, 5000) + textStampFrame(T0 + 3 * 3600000 + 10000) + plainFrame(1300);
    import(QStringLiteral("B"), {writeLog(QStringLiteral("b.kss"), bBytes)});
    import(QStringLiteral("A"), {writeLog(QStringLiteral("a.kss"), aBytes)});
    const auto forward = reader()->samples(TimeBase::Reception, 0, T0 * 2);

    TestArchive other;
    QFile::copy(archive.dir.filePath(QStringLiteral("a.kss")), other.dir.filePath(QStringLiteral("a.kss")));
    QFile::copy(archive.dir.filePath(QStringLiteral("b.kss")), other.dir.filePath(QStringLiteral("b.kss")));
    importLogs(other.location, QStringLiteral("A"), PassGapMs, {other.dir.filePath(QStringLiteral("a.kss"))});
    importLogs(other.location, QStringLiteral("B"), PassGapMs, {other.dir.filePath(QStringLiteral("b.kss"))});
    QString error;
    const auto backward = ArchiveReader::open(other.location, &error)->samples(TimeBase::Reception, 0, T0 * 2);
    // Ten pass frames, each merged across stations, plus the one late clockless frame.
    ASSERT_EQ(forward.size(), 11u);
    ASSERT_EQ(backward.size(), forward.size());
    for (size_t i = 0; i < forward.size(); ++i) {
        EXPECT_EQ(forward[i].timeMs, backward[i].timeMs) << i;
        EXPECT_EQ(forward[i].values, backward[i].values) << i;
        EXPECT_EQ(forward[i].stations, backward[i].stations) << i;
    }
    EXPECT_EQ(forward[4].values[TemperatureChannel], std::nullopt);  // layout 27 has none
}

TEST_F(Archive, PassesSplitAtTheGapJoinWhenALogFillsItAndLogsWithoutStampsHaveTheirOwn)
{
    import(QStringLiteral("OK1TVR"),
           {writeLog(QStringLiteral("morning.kss"), passLog(T0, 1439976000)),
            writeLog(QStringLiteral("later.kss"), passLog(T0 + 30 * 60000, 1439978000))});
    // Morning ends at T0+9 min and later starts at T0+30 min. That 21-minute gap exceeds the
    // 10-minute one, so there are two passes.
    EXPECT_EQ(reader()->passes().size(), 2u);
    // Frames every 8 minutes between them: one pass from the first frame to the last.
    QByteArray between;
    // Frames at T0+15 and T0+23 minutes leave gaps of 6, 8 and 7 minutes, all under 10. All three
    // logs therefore form one pass of 10 + 10 + 2 = 22 frames, ending at T0+39 minutes.
    for (qint64 at = T0 + 15 * 60000; at < T0 + 30 * 60000; at += 8 * 60000)
        between += textStampFrame(at) + clockFrame(quint32(1439990000 + at / 1000 % 1000), 1500);
    import(QStringLiteral("OK1TVR"), {writeLog(QStringLiteral("between.kss"), between)});
    auto passes = reader()->passes();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].startMs, T0);
    EXPECT_EQ(passes[0].endMs, T0 + 39 * 60000);
    EXPECT_EQ(passes[0].frames, 22);

    import(QStringLiteral("OK1TVR"),
           {writeLog(QStringLiteral("nostamps.kss"), clockFrame(1, 1500) + plainFrame(1600))});
    passes = reader()->passes();
    ASSERT_EQ(passes.size(), 2u);
    // The stampless pass has a start of -1 and sorts first.
    EXPECT_EQ(passes[0].startMs, -1);
    EXPECT_EQ(passes[0].frames, 2);
}

// The pre-aggregated levels agree with the frames themselves at every zoom.
TEST_F(Archive, ColumnsHoldTheMinAndMaxOfTheFramesInThem)
{
    QByteArray log;
    // 3000 frames 20 s apart. Raw voltage 1000 + 37i mod 500 takes every value from 1000 to 1499,
    // since 37 and 500 share no factor. The minimum and maximum are therefore volts(1000) and
    // volts(1499).
    for (int i = 0; i < 3000; ++i)
        log +=
            textStampFrame(T0 + i * 20000LL) + clockFrame(quint32(1439976000 + i * 20), quint16(1000 + (i * 37) % 500));
    import(QStringLiteral("OK1TVR"), {writeLog(QStringLiteral("long.kss"), log)});
    auto opened = reader();
    const auto extent = opened->timeExtent(TimeBase::Reception);
    ASSERT_TRUE(extent);
    EXPECT_EQ(*extent, std::pair(T0, T0 + 2999 * 20000LL));
    const auto samples = opened->samples(TimeBase::Reception, extent->first, extent->second + 1);
    for (const int columnCount : {1, 7, 100, 1000}) {
        for (const QString& station : {QString(), QStringLiteral("OK1TVR")}) {
            for (const TimeBase base : {TimeBase::Reception, TimeBase::SatelliteClock}) {
                // The clock base starts at the first frame's clock in ms. A span of 3000 × 20 s
                // covers the last frame at 2999 × 20 s.
                const qint64 from = base == TimeBase::Reception ? T0 : 1439976000000;
                const qint64 to = from + 3000 * 20000LL;
                const auto columns = opened->columns(VoltageChannel, base, from, to, columnCount, station);
                ASSERT_EQ(columns.size(), size_t(columnCount));
                double min = 1e9, max = -1e9;
                int frames = 0;
                for (const auto& column : columns) {
                    // Empty columns are skipped so their min and max stay out of the totals.
                    if (column.frames == 0)
                        continue;
                    min = std::min(min, column.min);
                    max = std::max(max, column.max);
                    frames += column.frames;
                }
                EXPECT_EQ(frames, 3000) << columnCount;
                EXPECT_DOUBLE_EQ(min, volts(1000)) << columnCount;
                EXPECT_DOUBLE_EQ(max, volts(1499)) << columnCount;
            }
        }
    }
    // A narrow range is read from the frames.
    const auto narrow = opened->columns(VoltageChannel, TimeBase::Reception, T0, T0 + 100000, 5);
    // 100 s in 5 columns is 20 s each, one frame per column, so each column's min equals that
    // frame's voltage.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(narrow[size_t(i)].frames, 1);
        EXPECT_DOUBLE_EQ(narrow[size_t(i)].min, *samples[size_t(i)].values[VoltageChannel]);
    }
    EXPECT_EQ(opened->columns(TemperatureChannel, TimeBase::Reception, T0, T0 + 100000, 5)[0].frames, 1);
}

TEST_F(Archive, AnArchiveOfANewerProgramIsRefusedNamingTheVersionItNeeds)
{
    QString made;
    ASSERT_TRUE(ArchiveDatabase::open(archive.location, &made)) << made.toStdString();
    // Marks the archive as written by a newer schema, which both the reader and the import must
    // refuse.
    ASSERT_EQ(archive.runRaw({QStringLiteral("UPDATE archive_schema SET version = 99, program = '1.4'")}), QString());
    QString error;
    EXPECT_EQ(ArchiveReader::open(archive.location, &error), nullptr);
    EXPECT_EQ(error,
              archive.location
                  + QStringLiteral(" is an archive of a newer program (schema 99, written by version 1.4 or later; "
                                   "this one knows up to %1)")
                        .arg(ArchiveSchemaVersion));
    const ImportReport report = import(QStringLiteral("OK1TVR"), {writeLog(QStringLiteral("a.kss"), plainFrame(1))});
    // An import reports the refusal first, then the log's frames as not archived.
    EXPECT_EQ(report.failures, (QStringList{error, "a.kss: 1 frames not archived"}));
    EXPECT_EQ(report.archived, QStringList());
}

}  // namespace

namespace {
TEST_F(Archive, AFileThatIsNoArchiveIsRefusedAndLeftAlone)
{
    // File-level checks, skipped on the server backend.
    if (TestArchive::onPostgres())
        GTEST_SKIP() << "files only";
    const QString garbage = archive.dir.filePath(QStringLiteral("notes.sqlite"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 8192 bytes of 'x' are not an SQLite database.
    file.write(QByteArray(8192, 'x'));
    file.close();
    QString error;
    EXPECT_EQ(ArchiveReader::open(garbage, &error), nullptr);
    EXPECT_TRUE(error.startsWith("Cannot open the archive " + garbage + ": file is not a database"))
        << error.toStdString();

    // Neither a reader nor a writer changes it, not even to WAL mode.
    const QString foreign = archive.dir.filePath(QStringLiteral("foreign.sqlite"));
    ASSERT_TRUE(runOnSqliteFile(foreign, QStringLiteral("CREATE TABLE contacts (name TEXT)")));
    QFile foreignFile(foreign);
    ASSERT_TRUE(foreignFile.open(QIODevice::ReadOnly));
    // Reads the whole file's bytes before any open, to compare after both the reader and the
    // import have refused it.
    const QByteArray before = foreignFile.readAll();
    EXPECT_EQ(ArchiveReader::open(foreign, &error), nullptr);
    EXPECT_EQ(error, foreign + " is not a telemetry archive");
    const QString log = writeLog(QStringLiteral("pass.kss"), passLog(T0, 1439976000));
    EXPECT_EQ(importLogs(foreign, QStringLiteral("OK1TVR"), PassGapMs, {log}).failures,
              (QStringList{error, "pass.kss: 10 frames not archived"}));
    EXPECT_EQ(foreignFile.seek(0) ? foreignFile.readAll() : QByteArray(), before);
}

TEST_F(Archive, AFullDiskOrAReadOnlyArchiveIsSaidAndTheLogsAreStillRead)
{
    if (TestArchive::onPostgres())
        GTEST_SKIP() << "files only";
    const QString folder = archive.dir.filePath(QStringLiteral("small"));
    QDir().mkpath(folder);
    // A 600k file system that a 20000-frame log overfills.
    SmallFileSystem disk(folder, "600k");
    ASSERT_TRUE(disk.mounted_);
    const QString location = folder + QStringLiteral("/archive.sqlite");
    QByteArray log;
    for (int i = 0; i < 20000; ++i)
        log += textStampFrame(T0 + i * 10000LL) + clockFrame(quint32(1439976000 + i * 10), quint16(i));
    const QString path = writeLog(QStringLiteral("night.kss"), log);
    const ImportReport full = importLogs(location, QStringLiteral("OK1TVR"), PassGapMs, {path});
    ASSERT_FALSE(full.failures.isEmpty());
    // The first failure names the archive as behind, with the driver's error. The last failure
    // names the log with its frames not archived.
    EXPECT_TRUE(full.failures[0].startsWith("The archive " + location + " is behind: database or disk is full"))
        << full.failures[0].toStdString();
    EXPECT_TRUE(full.failures.last().startsWith("night.kss: ") && full.failures.last().endsWith(" not archived"))
        << full.failures.last().toStdString();
    EXPECT_GT(full.notArchived, 0);
    EXPECT_EQ(full.archived, QStringList());

    // A fresh archive fits the 10-frame pass. After the remount, the next import cannot open the
    // archive and reports its 10 frames.
    QFile::remove(location);
    const QString small = writeLog(QStringLiteral("pass.kss"), passLog(T0, 1439976000));
    EXPECT_EQ(importLogs(location, QStringLiteral("OK1TVR"), PassGapMs, {small}).failures, QStringList());
    ASSERT_TRUE(disk.remountReadOnly());
    const ImportReport readOnly = importLogs(location, QStringLiteral("OK1TVR"), PassGapMs,
                                             {writeLog(QStringLiteral("next.kss"), passLog(T0 + 3600000, 1439980000))});
    ASSERT_EQ(readOnly.failures.size(), 2);
    EXPECT_EQ(readOnly.failures[1], "next.kss: 10 frames not archived");
    EXPECT_TRUE(readOnly.failures[0].startsWith("Cannot open the archive " + location))
        << readOnly.failures[0].toStdString();
}
}  // namespace

namespace {

TEST_F(Archive, TwoStationsImportingAtOnceIntoOneServerKeepEachFrameOnce)
{
    if (!TestArchive::onPostgres())
        GTEST_SKIP() << "the server's case; SQLite writers take turns at its lock";
    // The expected counts mean both nights share 30000 frames and the two clockless frames 1 s
    // apart merge. That gives 30001 frames, 60002 receptions and a pass per station.
    const QString a =
        writeLog(QStringLiteral("a.kss"), nightOfClockFrames(30000, 0) + textStampFrame(T0) + plainFrame(7));
    const QString b =
        writeLog(QStringLiteral("b.kss"), nightOfClockFrames(30000, 1500) + textStampFrame(T0 + 1000) + plainFrame(7));
    {
        // Both threads start in their constructors, so the imports overlap.
        ImportThread first(archive.location, QStringLiteral("OK1TVR"), {a});
        ImportThread second(archive.location, QStringLiteral("DL2ABC"), {b});
        first.wait();
        second.wait();
        EXPECT_EQ(first.report.failures, QStringList());
        EXPECT_EQ(second.report.failures, QStringList());
    }
    EXPECT_EQ(reader()->frameCount(), 30001);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM receptions")), 60002);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM passes")), 2);
}

TEST_F(Archive, AServerStoppedDuringAnImportLosesAndDoublesNothingOnceTheLogIsImportedAgain)
{
    if (!TestArchive::onPostgres())
        GTEST_SKIP() << "the server's case";
    // Four batches; the log is a pipe that holds the later ones back until the server has stopped.
    const QByteArray night = nightOfClockFrames(400000, 0);
    const QString log = archive.dir.filePath(QStringLiteral("night.kss"));
    // A named pipe lets the test hold back the log's second half.
    ASSERT_EQ(::mkfifo(QFile::encodeName(log).constData(), 0600), 0);
    {
        ImportThread importing(archive.location, QStringLiteral("OK1TVR"), {log});
        QFile pipe(log);
        // Opening a pipe for writing waits for its reader, which the import thread started above
        // provides. Unbuffered, so each write reaches the reader at once.
        ASSERT_TRUE(pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const qsizetype half = night.size() / 2;
        ASSERT_EQ(pipe.write(night.first(half)), half);
        // Stop the server once the first batch is in.
        const QDeadlineTimer deadline(60000);
        while (count(QStringLiteral("SELECT count(*) FROM receptions")) <= 0 && !deadline.hasExpired())
            QThread::msleep(20);
        ASSERT_GT(count(QStringLiteral("SELECT count(*) FROM receptions")), 0)
            << "no batch was written within a minute";
        // Stopping the server after the first batch and then releasing the rest makes the import
        // fail mid-log.
        ASSERT_EQ(pgCluster("stop"), 0);
        pipe.write(night.sliced(half));
        pipe.close();
        importing.wait();
        ASSERT_FALSE(importing.report.failures.isEmpty());
        // The failure comes either from a write to the stopped server or from reopening it.
        EXPECT_TRUE(importing.report.failures[0].startsWith("The archive " + archive.location + " is behind: ")
                    || importing.report.failures[0].startsWith("Cannot open the archive " + archive.location))
            << importing.report.failures[0].toStdString();
        ASSERT_EQ(pgCluster("start"), 0);
    }
    // The pipe gives way to a regular file of the same name holding the whole night.
    ASSERT_TRUE(QFile::remove(log));
    writeLog(QStringLiteral("night.kss"), night);
    const ImportReport again = import(QStringLiteral("OK1TVR"), {log});
    EXPECT_EQ(again.failures, QStringList());
    // Frames written before the stop are matched on re-import, so nothing doubles and nothing is
    // missing.
    EXPECT_EQ(reader()->frameCount(), 400000);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM receptions")), 400000);
    const auto passes = reader()->passes();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].frames, 400000);
}
}  // namespace

namespace {
TEST_F(Archive, AFileWithoutFramesIsNamedAndNothingClaimsItWasArchived)
{
    // Bytes without any frame. The report names the file in a failure and archives nothing.
    const QString recording =
        writeLog(QStringLiteral("pass.wav"), QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) + QByteArray(4000, '\x11'));
    const ImportReport report = import(QStringLiteral("OK1TVR"), {recording});
    EXPECT_EQ(report.archived, QStringList());
    EXPECT_EQ(report.failures, QStringList{recording + ": no Tuvrak-1 frames found"});
}
}  // namespace
