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

}  // namespace tuvrak
