#pragma once

#include <QString>
#include <QStringList>

namespace tuvrak {

struct ImportReport {
    QStringList archived;  // per log: "pass.kss: 1204 frames archived, 37 already there"
    QStringList failures;  // logs that could not be read, batches that could not be written
};

// Imports logs heard by station into the archive at location, decoding them as a load does and
// writing on the archive's own thread; returns when everything is written or has failed.
ImportReport importLogs(const QString& location, const QString& station, qint64 passGapMs, const QStringList& paths);

}  // namespace tuvrak
