#pragma once

#include "archive/archive_reader.h"
#include "telemetry/value_text.h"

class QIODevice;

namespace tuvrak {

// "2015-08-19T09:20:00.123Z".
QString isoUtcText(qint64 ms);

// The archive's CSV (in the form of every CSV, telemetry/csv_format.h): the frame's time (ISO 8601
// UTC), the four channels (an empty field where the frame's layout has none), the message and the
// stations that heard it, separated by spaces (a name with a space or a quote in quotes of its own).
// False when a write failed; the device then names the reason.
bool writeArchiveCsv(QIODevice& out, const std::vector<ArchiveSample>& samples, const ValueText& texts);

// The same file for the samples of [fromMs, toMs) at the time base (the first column then is the
// satellite's clock), read from the archive framesPerPage frames at a time: a range of millions of
// frames never sits in memory at once.
bool writeArchiveCsv(QIODevice& out, ArchiveReader& archive, TimeBase base, qint64 fromMs, qint64 toMs,
                     const QString& station, const ValueText& texts, int framesPerPage = 20000);

}  // namespace tuvrak
