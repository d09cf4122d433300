#pragma once

#include "session/session_log_source.h"

#include <QString>

namespace tuvrak {

struct Settings;

// What a program needs of the settings to receive and archive as this station, taken from them once.
struct StationConfig {
    QString archive;  // a SQLite file or a postgresql:// URL; empty archives nothing
    QString station;  // the name what is received is archived under
    QString stationProblem;  // why station cannot name one in the archive, else empty
    qint64 passGapMs = 0;
    qint64 writeWaitMs = 0;  // how long a writer waits for another program writing the archive
    SessionLogPlace sessionPlace;

    static StationConfig fromSettings(const Settings& settings);
};

}  // namespace tuvrak
