#pragma once

#include "submit/maidenhead.h"

#include <QString>

#include <optional>

namespace tuvrak {

struct Settings;

// What a program needs of the settings to share what it receives with a SiDS server, taken once.
struct SubmitConfig {
    QString url;  // the server's submission URL; empty submits nothing
    QString source;  // the station's callsign
    int noradId = 0;
    std::optional<GeoPosition> position;
    QString outboxPath;  // the outbox's SQLite file, beside the session logs
    QString problem;  // why submission cannot start with these settings, else empty

    bool isOn() const { return !url.isEmpty(); }

    // SUBMIT_URL, STATION (unset: refused), LATITUDE and LONGITUDE or else LOCATOR, NORAD_ID, and
    // SESSION_PATH for the outbox.
    static SubmitConfig fromSettings(const Settings& settings);
};

// The outbox's file in a folder of session logs.
QString outboxPathIn(const QString& sessionFolder);

// Why url cannot take submissions ("http" or "https" with a host), else empty.
QString submitUrlProblem(const QString& url);

}  // namespace tuvrak
