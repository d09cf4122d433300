/*
 * Recounts the network figures from scratch. A fixed list of SQL statements, run in order, builds
 * a temporary table of receptions whose frame has more than one reception. From that table it sets
 * each station's unshared count and each pass's shared count, then rebuilds the streams' reception
 * counts. After that, one ordered scan of the timed receptions finds each timed pass's longest gap
 * and writes it back as an update keyed by pass id.
 */
#include "archive/network_counts.h"

#include "archive/bulk_insert.h"
#include "archive/sql_rows.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace tuvrak {

namespace {

// Later statements read what earlier ones make: the temporary table exists only between its CREATE
// and DROP, and streams are zeroed before the upsert, so a stream left with no receptions ends at
// 0; a source_id of -1 stands for receptions without a log.
QStringList networkCountStatements()
{
    return {
        // The receptions of frames that more than one station heard, found by time within a pass.
        QStringLiteral("DROP TABLE IF EXISTS shared_receptions"),
        QStringLiteral("CREATE TEMPORARY TABLE shared_receptions AS SELECT r.station_id, r.time_ms, r.source_id "
                       "FROM receptions r WHERE r.frame_id IN (SELECT frame_id FROM receptions GROUP BY frame_id "
                       "HAVING count(*) > 1)"),
        QStringLiteral("CREATE INDEX shared_receptions_by_station_time ON shared_receptions (station_id, time_ms)"),
        QStringLiteral("UPDATE stations SET heard_only_here = (SELECT count(*) FROM receptions r WHERE r.station_id = "
                       "stations.id) - (SELECT count(*) FROM shared_receptions s WHERE s.station_id = stations.id)"),
        QStringLiteral("UPDATE passes SET shared = (SELECT count(*) FROM shared_receptions s WHERE s.station_id = "
                       "passes.station_id AND s.time_ms BETWEEN passes.start_ms AND passes.end_ms) WHERE start_ms IS "
                       "NOT NULL"),
        // A pass of a log without stamps holds that log's receptions without a time.
        QStringLiteral("UPDATE passes SET shared = (SELECT count(*) FROM shared_receptions s WHERE s.station_id = "
                       "passes.station_id AND s.time_ms IS NULL AND coalesce(s.source_id, -1) = passes.source_id), "
                       "longest_silence_ms = 0 WHERE start_ms IS NULL"),
        QStringLiteral("DROP TABLE shared_receptions"),
        // A stream of a station or log no longer there goes, its stray bytes with it.
        QStringLiteral("DELETE FROM streams WHERE station_id NOT IN (SELECT id FROM stations) OR (source_id <> -1 AND "
                       "source_id NOT IN (SELECT id FROM sources))"),
        QStringLiteral("UPDATE streams SET receptions = 0"),
        QStringLiteral("INSERT INTO streams (station_id, source_id, receptions, stray_bytes) SELECT station_id, "
                       "coalesce(source_id, -1), count(*), 0 FROM receptions WHERE true GROUP BY station_id, "
                       "coalesce(source_id, -1) ON CONFLICT (station_id, source_id) DO UPDATE SET receptions = "
                       "excluded.receptions"),
    };
}

// A timed pass and the longest gap between two of its receptions; 0 when it has fewer than two.
struct TimedPass {
    qint64 id;
    qint64 stationId;
    qint64 startMs;
    qint64 endMs;
    qint64 silenceMs = 0;
};

// The longest silence of every pass with times: each station's receptions in time order (its
// index's order, no sort), walked once beside its passes. A window function over the same rows
// costs SQLite twenty times the reading.
bool countSilencesAgain(ArchiveDatabase& archive, QString* error)
{
    QSqlQuery query(archive.db());
    query.setForwardOnly(true);
    std::vector<TimedPass> passes;
    if (!execBound(query,
                   QStringLiteral("SELECT id, station_id, start_ms, end_ms FROM passes WHERE start_ms IS NOT NULL "
                                  "ORDER BY station_id, start_ms"),
                   {}, error))
        return false;
    while (query.next())
        passes.push_back({query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toLongLong(),
                          query.value(3).toLongLong()});
    // With no timed pass there is nothing to measure, so the receptions are never read.
    if (passes.empty())
        return true;
    if (!execBound(query,
                   QStringLiteral("SELECT station_id, time_ms FROM receptions WHERE time_ms IS NOT NULL ORDER BY "
                                  "station_id, time_ms"),
                   {}, error))
        return false;
    size_t pass = 0;
    std::optional<qint64> previousMs;  // of the pass's reception before
    while (query.next() && pass < passes.size()) {
        const qint64 station = query.value(0).toLongLong();
        const qint64 timeMs = query.value(1).toLongLong();
        // Passes that end before this reception, compared by station and then by end, are left
        // behind along with the previous time, so no gap spans two passes. For example, a
        // reception at station 2 and 5000 ms moves past pass (2, end 4000) but stops at (2, end
        // 6000).
        while (pass < passes.size()
               && std::tie(passes[pass].stationId, passes[pass].endMs) < std::tie(station, timeMs)) {
            ++pass;
            previousMs.reset();
        }
        // A reception before the current pass starts, or from a station whose passes are all
        // behind, lies in no pass.
        if (pass == passes.size() || passes[pass].stationId != station || timeMs < passes[pass].startMs)
            continue;
        // Receptions at 1000, 1400 and 3000 ms in one pass give gaps of 400 and 1600, so silenceMs
        // ends at 1600.
        if (previousMs)
            passes[pass].silenceMs = std::max(passes[pass].silenceMs, timeMs - *previousMs);
        previousMs = timeMs;
    }
    // A read error ends next() the same way the end of the rows does, so it is told apart here.
    if (query.lastError().isValid()) {
        *error = query.lastError().text();
        return false;
    }
    // The key column comes last, as updateByKey requires; each row sets one pass's
    // longest_silence_ms.
    const BulkTable silences{QStringLiteral("passes"), {"longest_silence_ms", "id"}, {"bigint", "bigint"}, {}, {},
                             QStringLiteral("id")};
    return BulkInsert::create(archive, silences)
               ->insert(
                   qsizetype(passes.size()),
                   [&](qsizetype i, RowValues& row) {
                       row.integer(passes[size_t(i)].silenceMs);
                       row.integer(passes[size_t(i)].id);
                   },
                   {}, error)
        >= 0;
}

}  // namespace

// The first failing statement stops the count, leaving the later statements and the silences
// unrun.
bool countNetworkAgain(ArchiveDatabase& archive, QString* error)
{
    QSqlQuery query(archive.db());
    for (const QString& sql : networkCountStatements()) {
        // Unprepared: PostgreSQL prepares no CREATE TABLE.
        if (!query.exec(sql)) {
            *error = query.lastError().text();
            return false;
        }
    }
    // Untimed passes got a silence of 0 in the statements above; the timed ones get theirs here.
    return countSilencesAgain(archive, error);
}

}  // namespace tuvrak
