#pragma once

#include <QString>

namespace tuvrak {

// What a housekeeping command did, or why it did nothing: message is the line to show.
struct HousekeepingResult {
    bool ok = false;
    QString message;
};

// Gives station oldName's receptions to newName; where newName exists the two become one station
// (a frame both heard is kept once). Passes and levels follow, in one transaction.
HousekeepingResult renameStation(const QString& location, const QString& oldName, const QString& newName,
                                 qint64 passGapMs);

// Removes the receptions that the log brought when it was imported, and the frames no other
// reception holds; passes and levels follow, in one transaction.
HousekeepingResult forgetImport(const QString& location, const QString& logPath, qint64 passGapMs);

// A consistent copy of a SQLite archive while other programs write it (SQLite's online backup),
// put in place whole; a PostgreSQL archive is backed up with pg_dump.
HousekeepingResult backupArchive(const QString& location, const QString& file);

}  // namespace tuvrak
