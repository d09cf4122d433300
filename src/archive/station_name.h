#pragma once

#include <QString>
#include <QStringList>

namespace tuvrak {

// A station is named by its users (a call sign, a place); the passes list and the CSV show it whole.
inline constexpr int StationNameMaxCharacters = 64;

// Why name cannot name a station (empty or blank, longer than StationNameMaxCharacters), or an
// empty text when it can. Every place a station name enters the archive asks this first.
QString stationNameProblem(const QString& name);

// Station names are case-free, as call signs are (DL1ABC is dl1abc): the name among known that
// names the same station, or an empty text when name would make a new one.
QString sameStation(const QStringList& known, const QString& name);

}  // namespace tuvrak
