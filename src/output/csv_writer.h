#pragma once

#include "telemetry/csv_format.h"

#include <QByteArray>

class QIODevice;

namespace tuvrak {

class RecordTable;
struct TelemetryRecord;

// The CSV file of a load (in the form of every CSV, telemetry/csv_format.h): the four channel
// captions, then one line per record with its four values. False when the device refused a write.
bool writeCsv(QIODevice& out, const RecordTable& table, const ValueText& texts);

// The pieces of that file, for a stream of records as they are decoded: the header line, and one
// record's line written at out, which has room for CsvLineMaxBytes; the result is the line's end.
QByteArray csvHeader();
inline constexpr qsizetype CsvLineMaxBytes = csv::ValuesLineMaxBytes;
char* writeCsvLine(char* out, const TelemetryRecord& record, const ValueText& texts);

}  // namespace tuvrak
