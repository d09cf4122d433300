#pragma once

#include "archive/archive_database.h"

#include <QString>

namespace tuvrak {

// The version this program writes; an archive of a later one is refused.
inline constexpr int ArchiveSchemaVersion = 6;

// Creates the schema in an empty database or upgrades an older one, in one transaction.
// False with the reason when the database is foreign, newer or cannot be read.
bool prepareArchiveSchema(ArchiveDatabase& archive, QString* error);

enum class SchemaState { Current, Older, Refused };

// For a reader, which changes nothing: Current when the database holds an archive of this version,
// otherwise the reason in *error (no archive, a foreign database, an older or a newer archive).
SchemaState checkArchiveSchema(ArchiveDatabase& archive, QString* error);

// The SQL statements of one schema version step, written for the dialect.
QStringList archiveSchemaStep(int toVersion, SqlDialect dialect);

}  // namespace tuvrak
