#pragma once

#include "archive/archive_reader.h"
#include "telemetry/value_text.h"

class QIODevice;

namespace tuvrak {

// "2015-08-19T09:20:00.123Z".
QString isoUtcText(qint64 ms);

// The archive's CSV in UTF-8, lines ending CR LF, fields each followed by ";": the frame's time
// (ISO 8601 UTC), the four channels as "0.00" (an empty field where the frame's layout has none),
// the message and the stations that heard it, separated by spaces. The samples of [fromMs, toMs)
// at the time base (the first column then is the satellite's clock) are read framesPerPage frames
// at a time: a range of millions of frames never sits in memory at once. False when a write failed.
bool writeArchiveCsv(QIODevice& out, ArchiveReader& archive, TimeBase base, qint64 fromMs, qint64 toMs,
                     const QString& station, const ValueText& texts, int framesPerPage = 20000);

}  // namespace tuvrak
