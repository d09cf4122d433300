#pragma once

#include "telemetry/channels.h"
#include "telemetry/value_text.h"

#include <QByteArray>

class QIODevice;

namespace tuvrak {

class RecordTable;
struct TelemetryRecord;

// The CSV file of a load in UTF-8: the four channel captions each followed by ";", then one line
// per record with the four values as "0.00" each followed by ";"; every line ends with CR LF.
// False when the device refused a write.
bool writeCsv(QIODevice& out, const RecordTable& table, const ValueText& texts);

// The pieces of that file, for a stream of records as they are decoded: the header line, and one
// record's line written at out, which has room for CsvLineMaxBytes; the result is the line's end.
QByteArray csvHeader();
inline constexpr qsizetype CsvLineMaxBytes = ChannelCount * (ValueText::Fixed2MaxBytes + 1) + 2;
char* writeCsvLine(char* out, const TelemetryRecord& record, const ValueText& texts);

}  // namespace tuvrak
