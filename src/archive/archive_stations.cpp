/*
 * Reads per-station and per-stream summaries from the archive's stations, passes and streams
 * tables. Each method runs one query on the reader's connection, fills a vector row by row and
 * returns it. A query that fails yields an empty vector, the same as an archive with no rows.
 */
#include "archive/archive_database.h"
#include "archive/archive_reader.h"

#include <QSqlQuery>

#include <algorithm>
#include <tuple>

namespace tuvrak {

std::vector<ArchiveStation> ArchiveReader::stationSummaries()
{
    std::vector<ArchiveStation> stations;
    QSqlQuery query(archive_->db());
    // The passes and streams tables are small (a row per pass, per log), so the summary costs no
    // scan of the frames.
    if (!query.exec(QStringLiteral("SELECT s.name, s.latitude, s.longitude, p.first_ms, p.last_ms, p.passes, p.frames, "
                                   "s.heard_only_here, (SELECT SUM(t.stray_bytes) FROM streams t WHERE t.station_id = "
                                   "s.id) FROM stations s LEFT JOIN (SELECT station_id, MIN(start_ms) AS first_ms, "
                                   "MAX(end_ms) AS last_ms, COUNT(*) AS passes, SUM(frames) AS frames FROM passes "
                                   "GROUP BY station_id) p ON p.station_id = s.id ORDER BY s.name")))
        return stations;
    while (query.next()) {
        ArchiveStation& station = stations.emplace_back();
        station.name = query.value(0).toString();
        // A position is kept only when both coordinates are stored; one without the other leaves
        // both at their defaults.
        if (!query.value(1).isNull() && !query.value(2).isNull()) {
            station.latitude = query.value(1).toDouble();
            station.longitude = query.value(2).toDouble();
        }
        // A station with no passes gets nulls from the LEFT JOIN, so its first and last times keep
        // their defaults.
        if (!query.value(3).isNull())
            station.firstMs = query.value(3).toLongLong();
        if (!query.value(4).isNull())
            station.lastMs = query.value(4).toLongLong();
        // A null count reads as 0, so a station without passes shows 0 passes and 0 frames.
        station.passes = query.value(5).toInt();
        station.frames = query.value(6).toLongLong();
        station.heardOnlyHere = query.value(7).toLongLong();
        // The stray-bytes subquery sums to null when the station has no streams; that reads as 0.
        station.strayBytes = query.value(8).toLongLong();
    }
    return stations;
}

std::vector<ArchiveStream> ArchiveReader::streamSummaries()
{
    std::vector<ArchiveStream> streams;
    QSqlQuery query(archive_->db());
    if (!query.exec(QStringLiteral("SELECT s.name, o.path, t.receptions, t.stray_bytes FROM streams t JOIN stations s "
                                   "ON s.id = t.station_id LEFT JOIN sources o ON o.id = t.source_id")))
        return streams;
    // A stream without a source gets a null path from the LEFT JOIN, which reads as an empty
    // string.
    while (query.next())
        streams.push_back({query.value(0).toString(), query.value(1).toString(), query.value(2).toLongLong(),
                           query.value(3).toLongLong()});
    // Sorted here, as the databases order text differently.
    std::sort(streams.begin(), streams.end(), [](const ArchiveStream& a, const ArchiveStream& b) {
        // QString compares by UTF-16 code units, case-sensitively, so the order is the same
        // whichever database holds the archive.
        return std::tie(a.station, a.source) < std::tie(b.station, b.source);
    });
    return streams;
}

}  // namespace tuvrak
