#pragma once

#include <QString>

namespace tuvrak {

class RecordTable;
class StatusPanelState;
class ValueText;

// What an export command leaves in the status line; ok only when the file was written.
struct ExportResult {
    bool ok = false;
    QString statusText;
};

// Write CSV File: every record of the load into the log's path with the extension ".csv".
// "no input file" while currentLogPath is empty.
ExportResult writeCsvFile(const QString& currentLogPath, const RecordTable& table, const ValueText& texts);

// Write TLM File: the texts the four value boxes show into the log's path with the extension ".tlm".
ExportResult writeTlmFile(const QString& currentLogPath, const StatusPanelState& panel);

}  // namespace tuvrak
