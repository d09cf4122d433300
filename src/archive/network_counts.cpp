#include "archive/network_counts.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tuvrak {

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
                       "passes.station_id AND s.time_ms BETWEEN passes.start_ms AND passes.end_ms), "
                       "longest_silence_ms = coalesce((SELECT max(g.gap) FROM (SELECT r.time_ms - lag(r.time_ms) "
                       "OVER (ORDER BY r.time_ms) AS gap FROM receptions r WHERE r.station_id = passes.station_id "
                       "AND r.time_ms BETWEEN passes.start_ms AND passes.end_ms) g), 0) WHERE start_ms IS NOT NULL"),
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
    return true;
}

}  // namespace tuvrak
