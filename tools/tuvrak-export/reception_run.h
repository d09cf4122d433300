#pragma once

#include "station/station_config.h"
#include "submit/submit_config.h"

#include <QStringList>

#include <optional>

namespace tuvrak {

// One load as the window's commands would run it: logs, a KISS server or a followed log, with the
// exports written at its end.
struct ReceptionRun {
    enum class Source { Logs, Kiss, Follow };
    Source source = Source::Logs;
    QStringList logs;
    QString kissHost;
    quint16 kissPort = 0;
    QString followPath;
    bool reconnect = false;
    bool csv = true;
    bool tlm = true;
    bool stream = false;  // the CSV lines on standard output as records are decoded
    QString outputFolder;  // where the exports go instead of beside the log, when given
    StationConfig station;  // the session place, and the archive that takes what is received
    bool archiving = false;
    SubmitConfig submit;  // the SiDS server a live reception shares its frames with, when on

    bool isLive() const { return source != Source::Logs; }
};

// Runs it until the logs are decoded, the server closes or SIGINT/SIGTERM; the exit status.
int runReception(const ReceptionRun& run);

}  // namespace tuvrak
