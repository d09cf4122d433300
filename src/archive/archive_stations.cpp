#include "archive/archive_database.h"
#include "archive/archive_reader.h"

#include <QSqlQuery>

namespace tuvrak {

std::vector<ArchiveStation> ArchiveReader::stationPositions()
{
    std::vector<ArchiveStation> stations;
    QSqlQuery query(archive_->db());
    if (!query.exec(QStringLiteral("SELECT name, latitude, longitude FROM stations ORDER BY name")))
        return stations;
    while (query.next()) {
        ArchiveStation& station = stations.emplace_back();
        station.name = query.value(0).toString();
        if (!query.value(1).isNull() && !query.value(2).isNull()) {
            station.latitude = query.value(1).toDouble();
            station.longitude = query.value(2).toDouble();
        }
    }
    return stations;
}

}  // namespace tuvrak
