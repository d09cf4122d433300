/*
 * Picks the bulk writer by the archive's dialect: the COPY-based one for PostgreSQL, the SQLite
 * one for any other dialect.
 */
#include "archive/bulk_insert.h"

#include "archive/postgres_bulk_insert.h"
#include "archive/sqlite_bulk_insert.h"

namespace tuvrak {

std::unique_ptr<BulkInsert> BulkInsert::create(ArchiveDatabase& archive, const BulkTable& table)
{
    if (archive.dialect() == SqlDialect::Postgres)
        return std::make_unique<PostgresBulkInsert>(archive.db(), table);
    return std::make_unique<SqliteBulkInsert>(archive.db(), table);
}

}  // namespace tuvrak
