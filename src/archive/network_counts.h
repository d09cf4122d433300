#pragma once

#include "archive/archive_database.h"

#include <QString>
#include <QStringList>

namespace tuvrak {

// What a network compares, counted from scratch over the whole archive in the caller's write
// transaction: each pass's frames that other stations heard too and its longest silence, each
// station's frames no other station heard, and each stream's receptions (its stray bytes kept).
// Set-based statements and one ordered read of the receptions, so an archive of millions of frames
// is counted in a few passes over its indexes. False with the reason in *error.
bool countNetworkAgain(ArchiveDatabase& archive, QString* error);

}  // namespace tuvrak
