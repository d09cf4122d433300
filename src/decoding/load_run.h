#pragma once

#include "decoding/kiss_reader.h"

#include <QString>

namespace tuvrak {

class LoadView;
class RecordTable;
class StatusDisplay;

// Decodes one log file from start to end into the table, then has the window brought up to date.
// Each call starts with a fresh escape state and an empty lastStampText. A file that cannot be
// read adds no record and is reported through the status display; the load view still sees the
// file done.
ReadOutcome decodeLogFile(const QString& path, RecordTable& table, StatusDisplay& display, LoadView& view);

}  // namespace tuvrak
