#pragma once

#include <QString>

namespace tuvrak {

// An archive's location is a SQLite file path or a postgresql:// (postgres://) URL.
bool isPostgresLocation(const QString& location);

// Why a postgresql:// location cannot be used, empty when it can: it must name a host (or a host=
// in its query) and a database, and never hold a password (libpq takes it from ~/.pgpass or
// PGPASSWORD, where no message, log or process list shows it).
QString postgresLocationProblem(const QString& location);

// The location as messages name it: a URL without its password, even one that does not parse.
QString shownLocation(const QString& location);

}  // namespace tuvrak
