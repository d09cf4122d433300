#pragma once

#include "window/history_queries.h"

#include <QByteArray>

class QIODevice;

namespace tuvrak {

class ValueText;

// The history's CSV file in UTF-8, fields parted by ";", lines ended by CR LF: a header, then one
// line per frame in time order: its time as ISO 8601 UTC, the four channels (the satellite's
// clock as ISO 8601 UTC, "0.00" for voltage and temperature, a whole number for the counter;
// empty where the frame's layout has no such field), the message and the stations that heard it.
QByteArray historyCsvHeader();
QByteArray historyCsvLine(const ArchiveSample& sample, const ValueText& texts);

// Writes the samples of the scope within range, a slice of the archive at a time. False when the
// device refused a write.
bool writeHistoryCsv(QIODevice& out, ArchiveReader& archive, const HistoryScope& scope, TimeRange range,
                     const ValueText& texts);

}  // namespace tuvrak
