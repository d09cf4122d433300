#include "archive/archive_database.h"

#include "archive/archive_schema.h"
#include "archive/archive_texts.h"
#include "archive/sqlite_handle.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

#include <limits>

namespace tuvrak {

namespace {
// Held by every writer's transaction on PostgreSQL, so frame identities and passes are decided by
// one writer at a time while several stations import into one server.
constexpr qint64 WriterLockKey = 0x5475767261;  // "Tuvra"
constexpr int SqliteBusyMs = 30000;

QString uniqueConnectionName()
{
    static QAtomicInteger<quint64> next;
    return QStringLiteral("tuvrak-archive-%1").arg(next.fetchAndAddRelaxed(1));
}

QSqlDatabase postgresConnection(const QString& location, const QString& name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    const QUrl url(location);
    db.setHostName(url.host());
    if (url.port() > 0)
        db.setPort(url.port());
    db.setUserName(url.userName());
    db.setDatabaseName(url.path().mid(1));
    // Other libpq settings ride in the query (e.g. host=/run/postgresql); never a password.
    QStringList options{QStringLiteral("connect_timeout=10")};
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        options << key + QLatin1Char('=') + value;
    db.setConnectOptions(options.join(QLatin1Char(';')));
    return db;
}
}  // namespace

bool isPostgresLocation(const QString& location)
{
    return location.startsWith(QLatin1String("postgresql://")) || location.startsWith(QLatin1String("postgres://"));
}

ArchiveDatabase::ArchiveDatabase(QSqlDatabase db, SqlDialect dialect, QString location)
    : db_(std::move(db))
    , dialect_(dialect)
    , location_(std::move(location))
{
}

ArchiveDatabase::~ArchiveDatabase()
{
    const QString name = db_.connectionName();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

std::unique_ptr<ArchiveDatabase> ArchiveDatabase::open(const QString& location, QString* error)
{
    const QString name = uniqueConnectionName();
    const bool pg = isPostgresLocation(location);
    QSqlDatabase db;
    if (pg) {
        db = postgresConnection(location, name);
    } else {
        if (QFileInfo(location).isDir()) {
            *error = archivetexts::cannotOpen(location, QCoreApplication::translate("Archive", "is a folder"));
            QSqlDatabase::removeDatabase(name);
            return nullptr;
        }
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(location);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SqliteBusyMs));
    }
    std::unique_ptr<ArchiveDatabase> archive(
        new ArchiveDatabase(db, pg ? SqlDialect::Postgres : SqlDialect::Sqlite, location));
    db = QSqlDatabase();
    QString reason;
    if (!archive->db_.open()) {
        reason = archive->db_.lastError().text();
    } else if (!pg) {
        // WAL lets readers go on while a writer appends; a crash loses at most the last commits.
        QSqlQuery pragma(archive->db_);
        if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
            reason = pragma.lastError().text();
    }
    if (reason.isEmpty() && !prepareArchiveSchema(*archive, &reason) && reason.isEmpty())
        reason = archive->db_.lastError().text();
    if (!reason.isEmpty()) {
        *error = reason.startsWith(location) ? reason : archivetexts::cannotOpen(location, reason.trimmed());
        return nullptr;
    }
    return archive;
}

bool ArchiveDatabase::beginWrite(QString* error, qint64 waitMs, const std::function<void()>& waiting)
{
    QSqlQuery query(db_);
    const auto failed = [&](const QString& reason) {
        *error = reason.trimmed().isEmpty() ? QCoreApplication::translate("Archive", "the write did not begin")
                                            : reason.trimmed();
        return false;
    };
    const auto tell = [&] {
        if (waiting)
            waiting();
    };
    if (dialect_ == SqlDialect::Sqlite) {
        sqlite3* handle = sqliteHandleOf(db_);
        if (!handle)
            return failed(QStringLiteral("the SQLite connection is not open"));
        // Asked at once first, so a wait can be said before it begins.
        sqlite3_busy_timeout(handle, 0);
        bool begun = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!begun && query.lastError().nativeErrorCode() == QString::number(SQLITE_BUSY)) {
            tell();
            sqlite3_busy_timeout(handle, int(std::min<qint64>(waitMs, std::numeric_limits<int>::max())));
            begun = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
            if (!begun && query.lastError().nativeErrorCode() == QString::number(SQLITE_BUSY)) {
                sqlite3_busy_timeout(handle, SqliteBusyMs);
                return failed(archivetexts::writerKeptWaiting(waitMs));
            }
        }
        sqlite3_busy_timeout(handle, SqliteBusyMs);
        return begun || failed(query.lastError().text());
    }
    if (!db_.transaction())
        return failed(db_.lastError().text());
    const QString lock = QString::number(WriterLockKey);
    bool locked = query.exec(QStringLiteral("SELECT pg_try_advisory_xact_lock(%1)").arg(lock)) && query.next()
        && query.value(0).toBool();
    if (!locked && query.isActive()) {
        tell();
        locked = query.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(waitMs))
            && query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(lock));
        // SQLSTATE 55P03: the lock was not granted within lock_timeout.
        if (!locked && query.lastError().nativeErrorCode() == QLatin1String("55P03")) {
            db_.rollback();
            return failed(archivetexts::writerKeptWaiting(waitMs));
        }
    }
    if (locked)
        return true;
    const QString reason = query.lastError().text();
    if (db_.isOpen())
        db_.rollback();
    return failed(reason);
}

}  // namespace tuvrak
