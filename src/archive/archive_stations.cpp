#include "archive/archive_database.h"
#include "archive/archive_reader.h"

#include <QSqlQuery>

namespace tuvrak {

std::vector<ArchiveStation> ArchiveReader::stationSummaries()
{
    std::vector<ArchiveStation> stations;
    QSqlQuery query(archive_->db());
    // The passes table is small (a row per pass), so the summary costs no scan of the frames.
    if (!query.exec(QStringLiteral("SELECT s.name, s.latitude, s.longitude, p.first_ms, p.last_ms, p.passes, p.frames "
                                   "FROM stations s LEFT JOIN (SELECT station_id, MIN(start_ms) AS first_ms, "
                                   "MAX(end_ms) AS last_ms, COUNT(*) AS passes, SUM(frames) AS frames FROM passes "
                                   "GROUP BY station_id) p ON p.station_id = s.id ORDER BY s.name")))
        return stations;
    while (query.next()) {
        ArchiveStation& station = stations.emplace_back();
        station.name = query.value(0).toString();
        if (!query.value(1).isNull() && !query.value(2).isNull()) {
            station.latitude = query.value(1).toDouble();
            station.longitude = query.value(2).toDouble();
        }
        if (!query.value(3).isNull())
            station.firstMs = query.value(3).toLongLong();
        if (!query.value(4).isNull())
            station.lastMs = query.value(4).toLongLong();
        station.passes = query.value(5).toInt();
        station.frames = query.value(6).toLongLong();
    }
    return stations;
}

}  // namespace tuvrak
