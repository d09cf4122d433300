/*
 * Checks whether a text can name a station, and finds among the known names one that names the
 * same station without regard to case.
 */
#include "archive/station_name.h"

#include "archive/archive_texts.h"

namespace tuvrak {

QString stationNameProblem(const QString& name)
{
    if (name.trimmed().isEmpty())
        return archivetexts::stationNameEmpty();
    // Characters as the user counts them, not UTF-16 units.
    if (name.toUcs4().size() > StationNameMaxCharacters)
        return archivetexts::stationNameTooLong(name, StationNameMaxCharacters);
    return {};
}

QString sameStation(const QStringList& known, const QString& name)
{
    // Only the new name is trimmed, and known names are compared as stored: " DL1ABC " finds
    // "dl1abc" and returns "dl1abc".
    const QString trimmed = name.trimmed();
    for (const QString& station : known) {
        if (station.compare(trimmed, Qt::CaseInsensitive) == 0)
            return station;
    }
    return {};
}

}  // namespace tuvrak
