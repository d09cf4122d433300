/*
 * Builds a StationConfig from the settings once: minutes become milliseconds, and the station name
 * is checked so that a problem with it can stop archiving.
 */
#include "station/station_config.h"

#include "archive/station_name.h"
#include "settings/settings.h"

namespace tuvrak {

namespace {
constexpr qint64 MinuteMs = 60'000;
}

StationConfig StationConfig::fromSettings(const Settings& settings)
{
    StationConfig config;
    config.archive = settings.archive;
    config.station = settings.station;
    config.stationProblem = stationNameProblem(settings.station);
    config.passGapMs = settings.passGapMinutes * MinuteMs;
    config.writeWaitMs = settings.archiveWaitMinutes * MinuteMs;
    // Only the folder is taken; the place's second member stays default.
    config.sessionPlace = {settings.sessionFolder, {}};
    return config;
}

}  // namespace tuvrak
