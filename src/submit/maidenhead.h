#pragma once

#include <QString>

#include <optional>

namespace tuvrak {

struct GeoPosition {
    double latitude = 0;  // degrees, north positive
    double longitude = 0;  // degrees, east positive
};

// The centre of a Maidenhead square ("JN79", "JN79fx", "JN79fx45"; letters in either case); nullopt
// for anything else.
std::optional<GeoPosition> maidenheadCentre(const QString& locator);

}  // namespace tuvrak
