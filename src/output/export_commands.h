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
    QString failedPath;  // the file that could not be written, when writing it failed
};

// Where the export of a log goes: the log's path with the extension, or that name inside folder.
QString exportPath(const QString& currentLogPath, const QString& extension, const QString& folder = {});

// Write CSV File: every record of the load into outputPath, by default the log's path with the
// extension ".csv". "no input file" while currentLogPath is empty; the log itself is never replaced.
ExportResult writeCsvFile(const QString& currentLogPath, const RecordTable& table, const ValueText& texts,
                          const QString& outputPath = {});

// Write TLM File: the texts the four value boxes show into outputPath, by default the log's path
// with ".tlm".
ExportResult writeTlmFile(const QString& currentLogPath, const StatusPanelState& panel, const QString& outputPath = {});

}  // namespace tuvrak
