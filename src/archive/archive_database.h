#pragma once

#include "archive/archive_location.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

namespace tuvrak {

enum class SqlDialect { Sqlite, Postgres };

// How long a writer waits for another program writing the archive before it gives up.
inline constexpr qint64 DefaultWriteWaitMs = 10 * 60 * 1000;

// One connection of its own to an archive. A writer's has its schema ready: created in an empty
// database, upgraded from an older version; a reader's only reads. An archive of a newer version or
// a foreign database is refused and left as it was.
class ArchiveDatabase {
public:
    ~ArchiveDatabase();
    ArchiveDatabase(const ArchiveDatabase&) = delete;
    ArchiveDatabase& operator=(const ArchiveDatabase&) = delete;

    // location: a SQLite file path (created when missing) or a postgresql://user@host:port/dbname URL
    // (libpq finds the password). nullptr and the reason in *error when it cannot be used.
    static std::unique_ptr<ArchiveDatabase> open(const QString& location, QString* error);
    // Opens an archive that exists, for reading only: nothing is created or switched (a SQLite file on
    // read-only storage or in another user's folder can be read). An archive of an older schema is
    // upgraded first where it can be written, else refused with the reason.
    static std::unique_ptr<ArchiveDatabase> openForReading(const QString& location, QString* error);

    QSqlDatabase& db() { return db_; }
    SqlDialect dialect() const { return dialect_; }
    const QString& location() const { return location_; }

    // Begins a write transaction that no other writer interleaves with (SQLite: the write lock;
    // PostgreSQL: an advisory lock held to the commit). When another program holds it, waiting()
    // is called once and the lock awaited for at most waitMs. False with the reason in *error.
    bool beginWrite(QString* error, qint64 waitMs = DefaultWriteWaitMs, const std::function<void()>& waiting = {});
    // Ends a transaction that failed. A connection that was lost has none left to end.
    void rollback();

private:
    enum class Access { Write, Read };
    // *older: the archive is of an older schema, which a writer brings up to date.
    static std::unique_ptr<ArchiveDatabase> openFor(const QString& location, Access access, QString* error,
                                                    bool* older = nullptr);
    ArchiveDatabase(const QSqlDatabase& db, SqlDialect dialect, QString location);

    QSqlDatabase db_;
    SqlDialect dialect_;
    QString location_;
};

}  // namespace tuvrak
