/*
 * Keeps frames waiting for submission in a SQLite table, one row each, on a Qt SQL connection of
 * its own. open() must run before the other calls, which look the connection up by name. Rows
 * leave through acknowledge() and are set aside by refuse() until resendRefused(); nextWaiting()
 * gives the oldest row that is not refused.
 */
#include "submit/outbox.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace tuvrak {

namespace {
// The order matters: entryOf() reads these columns by index.
constexpr auto Columns = "id, url, norad, source, time_ms, frame, latitude, longitude, refusal";

QSqlDatabase databaseOf(const QString& connection)
{
    // false: an existing connection is returned without being opened.
    return QSqlDatabase::database(connection, false);
}

// The position's two columns, NULL without one.
QVariantList positionColumns(const std::optional<GeoPosition>& position)
{
    if (!position)
        return {QVariant(QMetaType::fromType<double>()), QVariant(QMetaType::fromType<double>())};
    return {position->latitude, position->longitude};
}

OutboxEntry entryOf(const QSqlQuery& row)
{
    OutboxEntry entry;
    entry.id = row.value(0).toLongLong();
    entry.url = row.value(1).toString();
    entry.noradId = row.value(2).toInt();
    entry.source = row.value(3).toString();
    entry.timeMs = row.value(4).toLongLong();
    entry.frame = row.value(5).toByteArray();
    // A position needs both columns; one alone gives none.
    if (!row.isNull(6) && !row.isNull(7))
        entry.position = GeoPosition{row.value(6).toDouble(), row.value(7).toDouble()};
    entry.refusal = row.value(8).toString();
    return entry;
}
}  // namespace

Outbox::Outbox(QString path)
    : path_(std::move(path))
    , connection_(QStringLiteral("outbox-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

Outbox::~Outbox()
{
    // Only an outbox that was opened has registered the connection.
    if (QSqlDatabase::contains(connection_)) {
        databaseOf(connection_).close();
        QSqlDatabase::removeDatabase(connection_);
    }
}

QString Outbox::open()
{
    // The outbox file's folder is made first, since SQLite does not create folders.
    if (!QDir().mkpath(QFileInfo(path_).absolutePath()))
        return QStringLiteral("its folder cannot be made");
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    database.setDatabaseName(path_);
    if (!database.open())
        return database.lastError().text();
    QSqlQuery query(database);
    // WAL with full syncs: a frame the outbox took is on disk when add() returns.
    for (const char* statement :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA busy_timeout=10000",
          "CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY, url TEXT NOT NULL, norad INTEGER NOT NULL, "
          "source TEXT NOT NULL, time_ms INTEGER NOT NULL, frame BLOB NOT NULL, latitude REAL, longitude REAL, "
          "refusal TEXT, UNIQUE (url, source, time_ms, frame))"}) {
        // Each statement runs on its own. The UNIQUE key lets INSERT OR IGNORE in add() turn a
        // frame that is already stored into a no-op.
        if (!query.exec(QString::fromLatin1(statement)))
            return query.lastError().text();
    }
    return {};
}

QString Outbox::add(const QList<OutboxEntry>& entries)
{
    QSqlDatabase database = databaseOf(connection_);
    // One transaction: a batch is stored whole or not at all.
    if (!database.transaction())
        return database.lastError().text();
    QSqlQuery insert(database);
    insert.prepare(QStringLiteral("INSERT OR IGNORE INTO outbox (url, norad, source, time_ms, frame, latitude, "
                                  "longitude) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const OutboxEntry& entry : entries) {
        // Bound in the insert's column order, with the position's two columns last; refusal stays
        // NULL, so a new row waits.
        for (const QVariant& value : QVariantList{entry.url, entry.noradId, entry.source, entry.timeMs, entry.frame}
                 + positionColumns(entry.position))
            insert.addBindValue(value);
        if (!insert.exec()) {
            QString reason = insert.lastError().text();
            // Rows of the batch inserted before the failure are undone too.
            database.rollback();
            return reason;
        }
    }
    return database.commit() ? QString() : database.lastError().text();
}

QString Outbox::change(const QString& statement, const QVariantList& values)
{
    QSqlQuery query(databaseOf(connection_));
    query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec() ? QString() : query.lastError().text();
}

QString Outbox::acknowledge(qint64 id)
{
    return change(QStringLiteral("DELETE FROM outbox WHERE id = ?"), {id});
}

QString Outbox::refuse(qint64 id, const QString& reason)
{
    return change(QStringLiteral("UPDATE outbox SET refusal = ? WHERE id = ?"), {reason, id});
}

QString Outbox::resendRefused()
{
    // Every refused row waits again.
    return change(QStringLiteral("UPDATE outbox SET refusal = NULL WHERE refusal IS NOT NULL"), {});
}

std::optional<OutboxEntry> Outbox::nextWaiting()
{
    QSqlQuery query(databaseOf(connection_));
    // Lowest id first, so the earliest added waiting row comes first. An error and an empty outbox
    // both give nullopt.
    if (!query.exec(QStringLiteral("SELECT %1 FROM outbox WHERE refusal IS NULL ORDER BY id LIMIT 1")
                        .arg(QLatin1String(Columns)))
        || !query.next())
        return std::nullopt;
    return entryOf(query);
}

qint64 Outbox::count(const char* condition)
{
    QSqlQuery query(databaseOf(connection_));
    // A failed query counts as zero.
    if (!query.exec(QStringLiteral("SELECT count(*) FROM outbox WHERE ") + QLatin1String(condition)) || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

qint64 Outbox::waitingCount()
{
    return count("refusal IS NULL");
}

qint64 Outbox::refusedCount()
{
    return count("refusal IS NOT NULL");
}

QList<OutboxEntry> Outbox::entries()
{
    QList<OutboxEntry> entries;
    QSqlQuery query(databaseOf(connection_));
    // Rows are read once and in order, so no scrolling cache is needed.
    query.setForwardOnly(true);
    // A failed query gives an empty list.
    if (query.exec(QStringLiteral("SELECT %1 FROM outbox ORDER BY id").arg(QLatin1String(Columns)))) {
        while (query.next())
            entries.append(entryOf(query));
    }
    return entries;
}

}  // namespace tuvrak
