#pragma once

#include "telemetry/record_table.h"

#include <QString>

// Program-wide state that lives from start to end: the table of the current load and the paths
// the commands share.
struct ProgramState {
    RecordTable table;
    QString CurrentLogPath;  // the log decoded last; empty until the first load
    QString ImageFolder;     // folder of the screenshot images
    int SelectedChannel = 0;
};
