#include "archive/archive_database.h"

#include "archive/archive_schema.h"
#include "archive/archive_texts.h"
#include "archive/postgres_bulk_insert.h"
#include "archive/sqlite_handle.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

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

// libpq prints the server's notices (a staging table there already, a shutdown) on standard error.
// They are not the user's messages; what fails comes back as an error.
void ignoreNotice(void*, const char*) { }

// The header of a SQLite file in WAL mode gives 2 as its read and write versions.
bool isWalFile(const QString& path)
{
    QFile file(path);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(20) : QByteArray();
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2 && header[19] == 2;
}

// A file in WAL mode is read through its -shm file, which a reader makes when it is missing. On
// read-only storage nothing can change the file, so one without -shm and -wal is read as immutable.
bool readAsImmutable(const QString& path)
{
    return isWalFile(path) && !QFileInfo::exists(path + QStringLiteral("-shm"))
        && !QFileInfo::exists(path + QStringLiteral("-wal")) && QStorageInfo(path).isReadOnly();
}

QSqlDatabase sqliteConnection(const QString& path, const QString& name, bool reading)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    QStringList options{QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SqliteBusyMs)};
    if (reading) {
        options << QStringLiteral("QSQLITE_OPEN_READONLY");
        if (readAsImmutable(path)) {
            QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
            uri.setQuery(QStringLiteral("immutable=1"));
            db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
            options << QStringLiteral("QSQLITE_OPEN_URI");
        }
    }
    db.setConnectOptions(options.join(QLatin1Char(';')));
    return db;
}

// What is wrong with a SQLite path before it is opened: a folder; for a reader, nothing there
// (SQLite would create an empty file).
QString sqlitePathProblem(const QString& path, bool reading)
{
    const QFileInfo file(path);
    if (file.isDir())
        return QCoreApplication::translate("Archive", "is a folder");
    if (reading && !file.exists())
        return archivetexts::doesNotExist();
    return {};
}

// Reads the first page, so that a file that is no database, or one a reader cannot open, fails
// with SQLite's reason before anything looks at its schema.
bool readSqliteHeader(QSqlDatabase& db, QString* error)
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        return true;
    *error = query.lastError().text();
    return false;
}

// WAL lets readers go on while a writer appends; a crash loses at most the last commits. Set only
// once the file is known to be an archive: a refused file is left as it was.
bool useWal(QSqlDatabase& db, QString* error)
{
    QSqlQuery pragma(db);
    if (pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"))
        && pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        return true;
    *error = pragma.lastError().text();
    return false;
}

// The archive behind an open connection, ready for its use; false with the reason when it is not.
bool makeReady(ArchiveDatabase& archive, bool reading, bool* older, QString* error)
{
    const bool sqlite = archive.dialect() == SqlDialect::Sqlite;
    if (sqlite && !readSqliteHeader(archive.db(), error)) {
        if (reading && isWalFile(archive.location()) && !QFileInfo::exists(archive.location() + QStringLiteral("-shm")))
            *error = archivetexts::walNeedsShm(archive.location());
        return false;
    }
    if (reading) {
        const SchemaState state = checkArchiveSchema(archive, error);
        *older = state == SchemaState::Older;
        return state == SchemaState::Current;
    }
    return prepareArchiveSchema(archive, error) && (!sqlite || useWal(archive.db(), error));
}
}  // namespace

ArchiveDatabase::ArchiveDatabase(const QSqlDatabase& db, SqlDialect dialect, QString location)
    : db_(db)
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
    return openFor(location, Access::Write, error);
}

std::unique_ptr<ArchiveDatabase> ArchiveDatabase::openForReading(const QString& location, QString* error)
{
    bool older = false;
    std::unique_ptr<ArchiveDatabase> archive = openFor(location, Access::Read, error, &older);
    if (archive || !older)
        return archive;
    // An archive of an older schema is brought up to date where it can be written.
    QString reason;
    if (!open(location, &reason))
        return nullptr;
    return openFor(location, Access::Read, error);
}

std::unique_ptr<ArchiveDatabase> ArchiveDatabase::openFor(const QString& location, Access access, QString* error,
                                                          bool* older)
{
    bool olderSchema = false;
    const bool pg = isPostgresLocation(location);
    const bool reading = access == Access::Read;
    QString reason = pg ? postgresLocationProblem(location) : sqlitePathProblem(location, reading);
    if (!reason.isEmpty()) {
        *error = archivetexts::cannotOpen(shownLocation(location), reason);
        return nullptr;
    }
    const QString name = uniqueConnectionName();
    std::unique_ptr<ArchiveDatabase> archive(
        new ArchiveDatabase(pg ? postgresConnection(location, name) : sqliteConnection(location, name, reading),
                            pg ? SqlDialect::Postgres : SqlDialect::Sqlite, location));
    const bool opened = archive->db_.open();
    if (opened && pg)
        PQsetNoticeProcessor(libpqConnection(archive->db_), ignoreNotice, nullptr);
    if (!opened || !makeReady(*archive, reading, &olderSchema, &reason)) {
        if (older)
            *older = olderSchema;
        if (reason.isEmpty())
            reason = archive->db_.lastError().text();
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
            rollback();
            return failed(archivetexts::writerKeptWaiting(waitMs));
        }
    }
    if (locked)
        return true;
    const QString reason = query.lastError().text();
    rollback();
    return failed(reason);
}

void ArchiveDatabase::rollback()
{
    // Qt's driver only warns on the terminal about a connection it has lost.
    if (db_.isOpen())
        db_.rollback();
}

}  // namespace tuvrak
