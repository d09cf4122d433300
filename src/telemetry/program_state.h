#pragma once

#include "telemetry/record_table.h"

#include <QString>

namespace tuvrak {

// Program-wide state that lives from start to end: the table of the current load and the paths
// the commands share.
struct ProgramState {
    RecordTable table;
    QString currentLogPath;  // the log decoded last; empty until the first load
    QString imageFolder;     // folder of the screenshot images
    int selectedChannel = 0;
};

}  // namespace tuvrak
