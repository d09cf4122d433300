#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

namespace tuvrak {

enum class SqlDialect { Sqlite, Postgres };

// How long a writer waits for another program writing the archive before it gives up.
inline constexpr qint64 DefaultWriteWaitMs = 10 * 60 * 1000;

// One connection of its own to an archive, with its schema ready: created in an empty database,
// upgraded from an older version; an archive of a newer version or a foreign database is refused.
class ArchiveDatabase {
public:
    ~ArchiveDatabase();
    ArchiveDatabase(const ArchiveDatabase&) = delete;
    ArchiveDatabase& operator=(const ArchiveDatabase&) = delete;

    // location: a SQLite file path or a postgresql://user@host:port/dbname URL (libpq finds the
    // password). nullptr and the reason in *error when it cannot be used.
    static std::unique_ptr<ArchiveDatabase> open(const QString& location, QString* error);

    QSqlDatabase& db() { return db_; }
    SqlDialect dialect() const { return dialect_; }
    const QString& location() const { return location_; }

    // Begins a write transaction that no other writer interleaves with (SQLite: the write lock;
    // PostgreSQL: an advisory lock held to the commit). When another program holds it, waiting()
    // is called once and the lock awaited for at most waitMs. False with the reason in *error.
    bool beginWrite(QString* error, qint64 waitMs = DefaultWriteWaitMs, const std::function<void()>& waiting = {});

private:
    ArchiveDatabase(QSqlDatabase db, SqlDialect dialect, QString location);

    QSqlDatabase db_;
    SqlDialect dialect_;
    QString location_;
};

bool isPostgresLocation(const QString& location);

}  // namespace tuvrak
