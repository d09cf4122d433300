#pragma once

#include "archive/archive_database.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tuvrak {

struct ImportReport {
    // Per log wholly archived: "pass.kss: 1204 frames archived, 37 already there", and where other
    // stations had brought some: ", 800 of them already archived from other stations".
    QStringList archived;
    // Logs that could not be read, batches that could not be written and, after them, the logs
    // whose frames were not all archived: "pass.kss: 1204 frames not archived".
    QStringList failures;
    qint64 notArchived = 0;  // frames of batches that could not be written
    QStringList stray;  // per log with bytes that were no Tuvrak-1 frame: "pass.kss: 512 bytes were no Tuvrak-1 frame"
    bool cancelled = false;
    QString stoppedAt;  // the log at which a cancel ended the import
};

// Hears of the import's progress on the importing thread; returning false cancels it after the
// current frame (what was decoded so far is still written).
using ImportProgress = std::function<bool(const QString& logPath, qint64 position, qint64 size)>;

struct ImportOptions {
    qint64 writeWaitMs = DefaultWriteWaitMs;  // for another program writing the archive
    // Hears, on the archive's thread, that the import waits for another program writing the archive.
    std::function<void(const QString& message)> waiting;
};

// Imports logs heard by station into the archive at location, decoding them as a load does and
// writing on the archive's own thread; returns when everything is written or has failed.
ImportReport importLogs(const QString& location, const QString& station, qint64 passGapMs, const QStringList& paths,
                        const ImportProgress& progress = {}, const ImportOptions& options = {});

}  // namespace tuvrak
