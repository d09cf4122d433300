/*
 * Checks that the counts the archive keeps as it writes match counts taken directly from the
 * receptions table. These are, per station, the frames heard only there and the stray bytes; per
 * pass, the shared frames and longest silence; and per stream, the receptions. keptIn reads them
 * through ArchiveReader and countedFromScratch recomputes them with plain SQL. Both yield a
 * Counts, which is compared as a whole. Steps import logs, commit batches through ArchiveStore or
 * rename stations, and the counts are compared after each step, after stray bytes move with
 * renames and forgets, and after an upgrade from schema version 4.
 */
#include "archive/archive_housekeeping.h"
#include "archive/archive_schema.h"
#include "archive/archive_store.h"
#include "archive_fixture.h"

#include <QFileInfo>
#include <QSqlError>

#include <map>
#include <tuple>

using namespace archivetest;

namespace {

constexpr qint64 Minute = 60000;

// The frame a pass sends at its minute: every fifth has no clock.
QByteArray contentAt(int minute)
{
    // Minutes 4, 9, 14 and so on give content without the clock; the rest carry a clock of 5000 +
    // 60 × minute seconds. Content depends on the minute alone, so the same minute from two
    // stations is the same frame.
    return minute % 5 == 4 ? plainContent(quint16(1400 + minute))
                           : clockContent(quint32(5000 + minute * 60), quint16(1400 + minute));
}

// A station's log of the pass's frames at these minutes, heard shiftMs after the others.
QByteArray logOf(const QList<int>& minutes, qint64 shiftMs)
{
    QByteArray log;
    // shiftMs moves only the stamp, not the content, so another station hears the same frames at a
    // slightly different time.
    for (const int minute : minutes)
        log += textStampFrame(T0 + minute * Minute + shiftMs) + kissFrame(contentAt(minute));
    return log;
}

FrameBatch batchOf(const QString& station, const QList<int>& minutes, qint64 shiftMs)
{
    FrameBatch batch{station, {}, {}, {}};
    // The batch has no source, so it forms a stream without a log. archivedDataFrame is given the
    // content without its first byte.
    for (const int minute : minutes)
        batch.frames.push_back(
            *archivedDataFrame(QByteArrayView(contentAt(minute)).sliced(1), T0 + minute * Minute + shiftMs));
    return batch;
}

// One station's frames by minute, heard later or earlier than the others by shiftMs.
struct Heard {
    QString station;
    QList<int> minutes;
    qint64 shiftMs = 0;
};

// Import: heard[0] as the log `log`; Commit: every heard as a batch without a log, in one
// transaction (a server's commit); Rename: heard[0].station becomes `log`.
enum class Kind { Import, Commit, Rename };
// For Rename, log holds the new station name rather than a file.
struct Step {
    Kind kind;
    QString log;
    std::vector<Heard> heard;
};

// What the archive keeps, as the readers give it: a station's frames heard there only, each pass
// (station, start) with its shared frames and longest silence, each stream's receptions.
struct Counts {
    std::map<QString, qint64> heardOnlyHere;
    // Keyed by station and pass start. The value is the shared frames and the longest silence in
    // ms.
    std::map<std::pair<QString, qint64>, std::pair<qint64, qint64>> passes;
    std::map<std::pair<QString, QString>, qint64> streams;
    // Defaulted equality lets EXPECT_EQ compare whole Counts, and the operator<< below prints them
    // on a mismatch.
    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& counts)
{
    for (const auto& [station, count] : counts.heardOnlyHere)
        out << station.toStdString() << " heard only there " << count << "; ";
    for (const auto& [pass, values] : counts.passes)
        out << pass.first.toStdString() << " pass at " << pass.second << ": " << values.first << " shared, "
            << values.second << " ms silent; ";
    for (const auto& [stream, receptions] : counts.streams)
        out << stream.first.toStdString() << "/" << stream.second.toStdString() << " " << receptions << "; ";
    return out;
}

Counts keptIn(const QString& location)
{
    Counts counts;
    QString error;
    const auto reader = ArchiveReader::open(location, &error);
    EXPECT_TRUE(reader) << error.toStdString();
    // An archive that cannot be read gives empty counts, which then fail the comparison.
    if (!reader)
        return counts;
    for (const ArchiveStation& station : reader->stationSummaries())
        counts.heardOnlyHere[station.name] = station.heardOnlyHere;
    for (const ArchivePass& pass : reader->passes())
        counts.passes[{pass.station, pass.startMs}] = {pass.shared, pass.longestSilenceMs};
    // A log that brought nothing new is a stream of no receptions: as if it were not there.
    for (const ArchiveStream& stream : reader->streamSummaries()) {
        if (stream.receptions > 0)
            counts.streams[{stream.station, QFileInfo(stream.source).fileName()}] = stream.receptions;
    }
    return counts;
}

// The same counted from the receptions alone, the plain way.
Counts countedFromScratch(const QString& location)
{
    QString error;
    const auto archive = ArchiveDatabase::open(location, &error);
    EXPECT_TRUE(archive) << error.toStdString();
    QSqlQuery query(archive->db());
    const QString heardElsewhere = QStringLiteral(
        "EXISTS (SELECT 1 FROM receptions o WHERE o.frame_id = r.frame_id AND o.station_id <> r.station_id)");
    Counts counts;
    EXPECT_TRUE(query.exec(QStringLiteral("SELECT s.name, (SELECT count(*) FROM receptions r WHERE r.station_id = "
                                          "s.id AND NOT %1) FROM stations s")
                               .arg(heardElsewhere)))
        << query.lastError().text().toStdString();
    while (query.next())
        counts.heardOnlyHere[query.value(0).toString()] = query.value(1).toLongLong();
    std::vector<std::tuple<QString, qint64, qint64, qint64>> passes;  // station, id, start, end
    EXPECT_TRUE(
        query.exec(QStringLiteral("SELECT s.name, p.station_id, coalesce(p.start_ms, -1), "
                                  "coalesce(p.end_ms, -1) FROM passes p JOIN stations s ON s.id = p.station_id")));
    while (query.next())
        passes.emplace_back(query.value(0).toString(), query.value(1).toLongLong(), query.value(2).toLongLong(),
                            query.value(3).toLongLong());
    for (const auto& [station, stationId, start, end] : passes) {
        // For each pass, this takes the station's receptions inside the pass's span in time order.
        // shared counts those heard elsewhere. silence keeps the largest gap between neighbours,
        // for example 3 minutes for times at minutes 0, 1, 2 and 5, or 0 for a single reception.
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT r.time_ms, %1 FROM receptions r WHERE r.station_id = %2 AND "
                                              "r.time_ms BETWEEN %3 AND %4 ORDER BY r.time_ms")
                                   .arg(heardElsewhere)
                                   .arg(stationId)
                                   .arg(start)
                                   .arg(end)));
        qint64 shared = 0;
        qint64 silence = 0;
        std::optional<qint64> previous;
        while (query.next()) {
            shared += query.value(1).toBool() ? 1 : 0;
            if (previous)
                silence = std::max(silence, query.value(0).toLongLong() - *previous);
            previous = query.value(0).toLongLong();
        }
        counts.passes[{station, start}] = {shared, silence};
    }
    EXPECT_TRUE(query.exec(QStringLiteral("SELECT s.name, o.path, count(*) FROM receptions r JOIN stations s ON s.id = "
                                          "r.station_id LEFT JOIN sources o ON o.id = r.source_id GROUP BY s.name, "
                                          "o.path")));
    while (query.next())
        counts.streams[{query.value(0).toString(), QFileInfo(query.value(1).toString()).fileName()}] =
            query.value(2).toLongLong();
    return counts;
}

class NetworkCounts : public Archive {
protected:
    void take(const Step& step) { takeInto(archive, step); }
    // Static, so the scenario test can apply steps to its own fresh archive. Import uses only
    // heard[0]. Commit writes every batch in one writeAll call through a newly opened database.
    static void takeInto(TestArchive& target, const Step& step)
    {
        if (step.kind == Kind::Import) {
            const Heard& heard = step.heard.front();
            const ImportReport report = target.importLog(heard.station, step.log, logOf(heard.minutes, heard.shiftMs));
            EXPECT_EQ(report.failures, QStringList());
        } else if (step.kind == Kind::Rename) {
            const HousekeepingResult renamed =
                renameStation(target.location, step.heard.front().station, step.log, PassGapMs);
            EXPECT_TRUE(renamed.ok) << renamed.message.toStdString();
        } else {
            std::vector<FrameBatch> batches;
            for (const Heard& heard : step.heard)
                batches.push_back(batchOf(heard.station, heard.minutes, heard.shiftMs));
            QString error;
            const auto database = ArchiveDatabase::open(target.location, &error);
            ASSERT_TRUE(database) << error.toStdString();
            for (const BatchResult& result : ArchiveStore(*database, PassGapMs).writeAll(batches))
                EXPECT_EQ(result.error, QString());
        }
    }
    Counts kept() { return keptIn(archive.location); }
    Counts fromScratch() { return countedFromScratch(archive.location); }
};

const QList<int> WholePass{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

struct Scenario {
    const char* what;
    std::vector<Step> steps;
    std::map<QString, qint64> heardOnlyHere;
    std::vector<std::tuple<QString, qint64, qint64>> passes;  // station, shared, longest silence; by station, start
};

// Every mix of stations, logs and commits leaves the counts that counting the receptions gives.
TEST_F(NetworkCounts, AreWhatCountingTheReceptionsGivesAfterEveryStep)
{
    // In the first scenario, south's minutes 5 to 9 are also north's. That leaves north 5 frames
    // heard only there (0 to 4) and south 2 (12 and 13). South's longest silence runs from minute
    // 9 to 12, three minutes.
    const Scenario scenarios[] = {
        {"two stations overlapping",
         {{Kind::Import, "north.kss", {{"north", WholePass}}},
          {Kind::Import, "south.kss", {{"south", {5, 6, 7, 8, 9, 12, 13}, 2000}}}},
         {{"north", 5}, {"south", 2}},
         {{"north", 5, Minute}, {"south", 5, 3 * Minute}}},
        {"three stations: a frame that two held already is shared only in the newcomer's pass",
         {{Kind::Import, "north.kss", {{"north", WholePass}}},
          {Kind::Import, "south.kss", {{"south", {0, 1, 2, 3, 4}, 1000}}},
          {Kind::Import, "east.kss", {{"east", {3, 4, 5, 6}, -1500}}}},
         {{"east", 0}, {"north", 3}, {"south", 0}},
         {{"east", 4, Minute}, {"north", 7, Minute}, {"south", 5, Minute}}},
        {"the same log again, by another path",
         {{Kind::Import, "north.kss", {{"north", WholePass}}},
          {Kind::Import, "south.kss", {{"south", {0, 1, 2, 3, 4}, 1000}}},
          {Kind::Import, "copy.kss", {{"north", WholePass}}},
          {Kind::Import, "south-again.kss", {{"south", {0, 1, 2, 3, 4}, 1000}}}},
         {{"north", 5}, {"south", 0}},
         {{"north", 5, Minute}, {"south", 5, Minute}}},
        {"a second log fills a hole of the pass, a third lengthens it, a fourth comes before it",
         {{Kind::Import, "a.kss", {{"north", {0, 1, 2, 7, 8, 9}}}},
          {Kind::Import, "b.kss", {{"south", {0, 1, 2, 3, 4, 5}, 1000}}},
          {Kind::Import, "c.kss", {{"north", {3, 4, 5, 6}}}},
          {Kind::Import, "d.kss", {{"north", {10, 11, 15}}}},
          {Kind::Import, "e.kss", {{"north", {-4}}}}},
         {{"north", 8}, {"south", 0}},
         {{"north", 6, 4 * Minute}, {"south", 6, Minute}}},
        {"frames inside a pass: a shorter silence split, then the longest",
         {{Kind::Import, "a.kss", {{"north", {0, 1, 2, 4, 5, 9}}}},
          {Kind::Import, "b.kss", {{"north", {3}}}},
          {Kind::Import, "c.kss", {{"north", {6, 8}}}},
          {Kind::Import, "d.kss", {{"north", {7}}}}},
         {{"north", 10}},
         {{"north", 0, Minute}}},
        {"frames without the clock: the same within 30 s, another one later",
         {{Kind::Import, "north.kss", {{"north", {4, 9, 14}}}},
          {Kind::Import, "south.kss", {{"south", {4, 9}, 20000}}},
          {Kind::Import, "east.kss", {{"east", {14}, 40000}}}},
         {{"east", 1}, {"north", 1}, {"south", 0}},
         {{"east", 0, 0}, {"north", 2, 5 * Minute}, {"south", 2, 5 * Minute}}},
        {"twins become one station",
         {{Kind::Import, "north.kss", {{"north", {0, 1, 2, 3, 4}}}},
          {Kind::Import, "south.kss", {{"south", {3, 4, 5, 6, 7}, 1000}}},
          {Kind::Import, "east.kss", {{"east", {7, 8, 9}, 500}}},
          {Kind::Rename, "north", {{"south", {}}}}},
         {{"east", 2}, {"north", 7}},
         {{"east", 1, Minute}, {"north", 1, Minute + 1000}}},
        {"stations of one commit, and frames without a log beside a log",
         {{Kind::Commit, {}, {{"north", {0, 1, 2, 3, 4}}, {"south", {2, 3, 4, 5}, 700}}},
          {Kind::Import, "north.kss", {{"north", WholePass}}},
          {Kind::Commit, {}, {{"east", {9}, 300}, {"south", {6, 9}, 800}, {"west", {20}}}}},
         {{"east", 0}, {"north", 4}, {"south", 0}, {"west", 1}},
         {{"east", 1, 0}, {"north", 6, Minute}, {"south", 6, 3 * Minute}, {"west", 0, 0}}},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        // Each scenario gets its own fresh archive. The kept and recounted counts must match after
        // every step, not only at the end.
        TestArchive fresh;
        for (size_t s = 0; s < scenario.steps.size(); ++s) {
            takeInto(fresh, scenario.steps[s]);
            EXPECT_EQ(keptIn(fresh.location), countedFromScratch(fresh.location)) << "after step " << s;
        }
        const Counts counts = keptIn(fresh.location);
        EXPECT_EQ(counts.heardOnlyHere, scenario.heardOnlyHere);
        std::vector<std::tuple<QString, qint64, qint64>> passes;
        // Flattened in map order, by station then start, to match the scenario's list.
        for (const auto& [pass, values] : counts.passes)
            passes.emplace_back(pass.first, values.first, values.second);
        // In the twins scenario, south's minutes 3 and 4 duplicate north's and are kept once. The
        // merged pass then runs 0 to 4, followed by 5 heard 1 s late, which gives the expected
        // longest silence of Minute + 1000.
        EXPECT_EQ(passes, scenario.passes);
    }
}

// An import says how many of its frames other stations had brought before.
TEST_F(NetworkCounts, AnImportSaysWhatOtherStationsHadArchivedAlready)
{
    archive.importLog(QStringLiteral("north"), QStringLiteral("north.kss"), logOf(WholePass, 0));
    const QByteArray south = logOf({5, 6, 7, 8, 9, 12, 13}, 2000);
    // Minutes 5 to 9 of south's seven frames were already north's, hence 5 of them from other
    // stations.
    EXPECT_EQ(archive.importLog(QStringLiteral("south"), QStringLiteral("south.kss"), south).archived,
              QStringList{"south.kss: 7 frames archived, 0 already there, 5 of them already archived from other "
                          "stations"});
    // The same frames under another log name add nothing, since the station already holds all
    // seven.
    EXPECT_EQ(archive.importLog(QStringLiteral("south"), QStringLiteral("again.kss"), south).archived,
              QStringList{"again.kss: 0 frames archived, 7 already there"});
}

// Bytes that were no frame are kept per stream, with or without frames beside them; a merged
// station takes the other's, a forgotten log takes its own along.
TEST_F(NetworkCounts, StrayBytesAreSummedPerStreamAndStation)
{
    {
        QString error;
        const auto database = ArchiveDatabase::open(archive.location, &error);
        ASSERT_TRUE(database) << error.toStdString();
        ArchiveStore store(*database, PassGapMs);
        FrameBatch first = batchOf(QStringLiteral("north"), {0, 1}, 0);
        first.source = QStringLiteral("a.kss");
        first.strayBytes = 100;
        // noise has no frames and a name that differs from north only in case. Even so, the
        // expected text puts its 20 bytes on north's a.kss stream: 100 + 20 = 120.
        FrameBatch noise{QStringLiteral("North"), QStringLiteral("a.kss"), {}, {}, 20};
        // live has no source, so it forms north's stream with an empty source.
        FrameBatch live = batchOf(QStringLiteral("north"), {2}, 0);
        live.strayBytes = 7;
        FrameBatch south = batchOf(QStringLiteral("south"), {0, 5}, 1000);
        south.source = QStringLiteral("b.kss");
        south.strayBytes = 1000;
        for (const FrameBatch& batch : {first, noise, live, south})
            EXPECT_EQ(store.write(batch).error, QString());
    }
    const auto streamsOf = [this] {
        QStringList streams;
        for (const ArchiveStream& s : reader()->streamSummaries())
            streams << QStringLiteral("%1 %2: %3 receptions, %4 stray")
                           .arg(s.station, s.source)
                           .arg(s.receptions)
                           .arg(s.strayBytes);
        for (const ArchiveStation& s : reader()->stationSummaries())
            streams << QStringLiteral("%1: %2 stray, %3 heard only here")
                           .arg(s.name)
                           .arg(s.strayBytes)
                           .arg(s.heardOnlyHere);
        return streams;
    };
    // north holds frames 1 and 2 alone, since south also has frame 0, and south holds frame 5
    // alone. North's stray bytes are 7 + 120 = 127.
    EXPECT_EQ(streamsOf(),
              (QStringList{"north : 1 receptions, 7 stray", "north a.kss: 2 receptions, 120 stray",
                           "south b.kss: 2 receptions, 1000 stray", "north: 127 stray, 2 heard only here",
                           "south: 1000 stray, 1 heard only here"}));
    // After the merge, south's frame 0 is a duplicate, so b.kss keeps 1 reception. North then
    // holds frames 0, 1, 2 and 5 alone, with 1127 stray bytes.
    EXPECT_TRUE(renameStation(archive.location, QStringLiteral("south"), QStringLiteral("north"), PassGapMs).ok);
    EXPECT_EQ(streamsOf(),
              (QStringList{"north : 1 receptions, 7 stray", "north a.kss: 2 receptions, 120 stray",
                           "north b.kss: 1 receptions, 1000 stray", "north: 1127 stray, 4 heard only here"}));
    // Forgetting b.kss drops its last reception and its 1000 stray bytes, leaving 3 heard only and
    // 127 stray.
    EXPECT_TRUE(forgetImport(archive.location, QStringLiteral("b.kss"), PassGapMs).ok);
    EXPECT_EQ(streamsOf(),
              (QStringList{"north : 1 receptions, 7 stray", "north a.kss: 2 receptions, 120 stray",
                           "north: 127 stray, 3 heard only here"}));
}

// An archive of the schema before the counts gets them from its receptions, as the writer would
// have kept them; the stray bytes nobody counted then start at nothing.
TEST_F(NetworkCounts, TheUpgradeCountsAnArchiveOfTheSchemaBefore)
{
    for (const Step& step : std::vector<Step>{
             {Kind::Import, "a.kss", {{"north", {0, 1, 2, 7, 8, 9, 30, 31}}}},
             {Kind::Import, "b.kss", {{"south", {0, 1, 2, 3, 4, 5}, 1000}}},
             {Kind::Import, "c.kss", {{"north", {3, 4, 5, 6}}}},
             {Kind::Import, "d.kss", {{"east", {4, 9, 31}, 10000}}},
         })
        take(step);
    const Counts before = kept();
    ASSERT_EQ(before, fromScratch());
    // Dropping the count columns and tables and setting version 4 makes the archive look like one
    // of the schema before the counts.
    ASSERT_EQ(archive.runRaw({QStringLiteral("ALTER TABLE passes DROP COLUMN shared"),
                              QStringLiteral("ALTER TABLE passes DROP COLUMN longest_silence_ms"),
                              QStringLiteral("ALTER TABLE stations DROP COLUMN heard_only_here"),
                              QStringLiteral("DROP TABLE streams"), QStringLiteral("DROP TABLE levels_pending"),
                              QStringLiteral("DROP TABLE silences_pending"),
                              QStringLiteral("UPDATE archive_schema SET version = 4")}),
              QString());
    QString error;
    auto database = ArchiveDatabase::open(archive.location, &error);
    ASSERT_TRUE(database) << error.toStdString();
    // prepareArchiveSchema upgrades the archive and fills the counts from the receptions. The
    // connection is closed before the counts are read back.
    ASSERT_TRUE(prepareArchiveSchema(*database, &error)) << error.toStdString();
    database.reset();
    EXPECT_EQ(count(QStringLiteral("SELECT version FROM archive_schema")), ArchiveSchemaVersion);
    EXPECT_EQ(kept(), before);
    // North alone heard 6, 7, 8 and 30. Minutes 0 to 5 are south's too, and 4, 9 and 31 are
    // east's, where the unclocked frames 4 and 9 matched 10 s apart.
    EXPECT_EQ(before.heardOnlyHere, (std::map<QString, qint64>{{"east", 0}, {"north", 4}, {"south", 0}}));
    // And the writer goes on from there.
    take({Kind::Import, "e.kss", {{"west", {30, 31}, 500}}});
    EXPECT_EQ(kept(), fromScratch());
}

}  // namespace
