#include "archive/archive_housekeeping.h"

#include "archive/archive_database.h"
#include "archive/archive_rebuild.h"
#include "archive/archive_texts.h"
#include "archive/archive_writer.h"
#include "archive/sql_rows.h"
#include "archive/sqlite_handle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace tuvrak {

namespace {

using Change = std::function<bool(ArchiveDatabase& archive, QSqlQuery& query, QString* error)>;

// Runs change in one write transaction; the reason of a failure, empty when it was committed.
QString inTransaction(const QString& location, const Change& change)
{
    QString error;
    const std::unique_ptr<ArchiveDatabase> archive = ArchiveDatabase::open(location, &error);
    if (!archive)
        return error;
    if (!archive->beginWrite(&error))
        return archivetexts::cannotChange(location, error);
    QSqlQuery query(archive->db());
    if (change(*archive, query, &error) && archive->db().commit())
        return {};
    if (error.isEmpty())
        error = archive->db().lastError().text();
    if (archive->db().isOpen())
        archive->db().rollback();
    // A reason that names the archive already is said as it is.
    return error.contains(location) ? error : archivetexts::cannotChange(location, error.trimmed());
}

// PostgreSQL prepares no CREATE TABLE: such statements run as they are, a number of the archive's
// own written in.
bool runUnprepared(QSqlQuery& query, const QString& sql, QString* error)
{
    if (query.exec(sql))
        return true;
    *error = query.lastError().text();
    return false;
}

// One whole number from a query, or nullopt when it has no row.
std::optional<qint64> single(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error)
{
    if (!execBound(query, sql, values, error) || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

// The station's passes made again from its receptions: runs no more than the gap apart, and one
// pass per log for receptions without a time. Their frames and min/max are counted afterwards.
bool remakePassesOf(QSqlQuery& query, qint64 station, qint64 passGapMs, QString* error)
{
    if (!execBound(query, QStringLiteral("DELETE FROM passes WHERE station_id = ?"), {station}, error)
        || !execBound(query,
                      QStringLiteral("SELECT time_ms FROM receptions WHERE station_id = ? AND time_ms IS NOT NULL "
                                     "ORDER BY time_ms"),
                      {station}, error))
        return false;
    std::vector<std::pair<qint64, qint64>> runs;
    while (query.next()) {
        const qint64 time = query.value(0).toLongLong();
        if (runs.empty() || time - runs.back().second > passGapMs)
            runs.emplace_back(time, time);
        else
            runs.back().second = time;
    }
    for (const auto& [start, end] : runs) {
        if (!execBound(query,
                       QStringLiteral("INSERT INTO passes (station_id, start_ms, end_ms, frames) VALUES (?, ?, ?, 1)"),
                       {station, start, end}, error))
            return false;
    }
    return execBound(query,
                     QStringLiteral("INSERT INTO passes (station_id, source_id, frames) SELECT DISTINCT station_id, "
                                    "source_id, 1 FROM receptions WHERE station_id = ? AND time_ms IS NULL "
                                    "AND source_id IS NOT NULL"),
                     {station}, error);
}

// The stray bytes of one station's streams become the other's; its receptions are counted again.
bool moveStrayBytes(QSqlQuery& query, qint64 from, qint64 to, QString* error)
{
    return execBound(query,
                     QStringLiteral("INSERT INTO streams (station_id, source_id, receptions, stray_bytes) SELECT "
                                    "CAST(? AS BIGINT), source_id, 0, stray_bytes FROM streams WHERE station_id = ? "
                                    "ON CONFLICT (station_id, source_id) DO UPDATE SET stray_bytes = "
                                    "streams.stray_bytes + excluded.stray_bytes"),
                     {to, from}, error)
        && execBound(query, QStringLiteral("DELETE FROM streams WHERE station_id = ?"), {from}, error);
}

}  // namespace

HousekeepingResult renameStation(const QString& location, const QString& oldName, const QString& newName,
                                 qint64 passGapMs)
{
    bool merged = false;
    const QString error = inTransaction(location, [&](ArchiveDatabase& archive, QSqlQuery& query, QString* reason) {
        const auto from =
            single(query, QStringLiteral("SELECT id FROM stations WHERE lower(name) = lower(?)"), {oldName}, reason);
        if (!from) {
            if (reason->isEmpty())
                *reason = archivetexts::unknownStation(location, oldName);
            return false;
        }
        // A new name that differs only in case renames the station itself.
        const auto to =
            single(query, QStringLiteral("SELECT id FROM stations WHERE lower(name) = lower(?)"), {newName}, reason);
        if (!reason->isEmpty())
            return false;
        if (!to) {
            return execBound(query, QStringLiteral("UPDATE stations SET name = ? WHERE id = ?"), {newName, *from},
                             reason);
        }
        if (*to == *from)
            return execBound(query, QStringLiteral("UPDATE stations SET name = ? WHERE id = ?"), {newName, *from},
                             reason);
        merged = true;
        // A frame both heard stays the new name's reception; the old name's others become its own.
        return execBound(query,
                         QStringLiteral("DELETE FROM receptions WHERE station_id = ? AND frame_id IN (SELECT frame_id "
                                        "FROM receptions WHERE station_id = ?)"),
                         {*from, *to}, reason)
            && execBound(query, QStringLiteral("UPDATE receptions SET station_id = ? WHERE station_id = ?"),
                         {*to, *from}, reason)
            && execBound(query, QStringLiteral("DELETE FROM passes WHERE station_id = ?"), {*from}, reason)
            && moveStrayBytes(query, *from, *to, reason)
            && execBound(query, QStringLiteral("DELETE FROM stations WHERE id = ?"), {*from}, reason)
            && remakePassesOf(query, *to, passGapMs, reason) && aggregateArchiveAgain(archive, reason);
    });
    if (!error.isEmpty())
        return {false, error};
    return {true,
            merged ? archivetexts::stationMerged(oldName, newName) : archivetexts::stationRenamed(oldName, newName)};
}

HousekeepingResult forgetImport(const QString& location, const QString& logPath, qint64 passGapMs)
{
    qint64 forgotten = 0;
    qint64 removedFrames = 0;
    const QString error = inTransaction(location, [&](ArchiveDatabase& archive, QSqlQuery& query, QString* reason) {
        // The log's one name in the archive; archives of the first schema kept paths as they were typed.
        const auto source = single(query, QStringLiteral("SELECT id FROM sources WHERE path IN (?, ?, ?) ORDER BY id"),
                                   {archivedLogPath(logPath), QFileInfo(logPath).absoluteFilePath(), logPath}, reason);
        if (!source) {
            if (reason->isEmpty())
                *reason = archivetexts::neverImported(logPath);
            return false;
        }
        const auto framesBefore = single(query, QStringLiteral("SELECT count(*) FROM frames"), {}, reason);
        if (!framesBefore
            || !runUnprepared(query,
                              QStringLiteral("CREATE TEMPORARY TABLE forgotten AS SELECT frame_id, station_id FROM "
                                             "receptions WHERE source_id = %1")
                                  .arg(*source),
                              reason)
            || !execBound(query, QStringLiteral("DELETE FROM receptions WHERE source_id = ?"), {*source}, reason))
            return false;
        forgotten = query.numRowsAffected();
        if (!execBound(query,
                       QStringLiteral("DELETE FROM frames WHERE id IN (SELECT frame_id FROM forgotten) AND NOT EXISTS "
                                      "(SELECT 1 FROM receptions r WHERE r.frame_id = frames.id)"),
                       {}, reason))
            return false;
        removedFrames = query.numRowsAffected();
        if (!execBound(query,
                       QStringLiteral("UPDATE frames SET first_ms = (SELECT min(r.time_ms) FROM receptions r WHERE "
                                      "r.frame_id = frames.id) WHERE id IN (SELECT frame_id FROM forgotten)"),
                       {}, reason)
            || !execBound(query, QStringLiteral("SELECT DISTINCT station_id FROM forgotten"), {}, reason))
            return false;
        std::vector<qint64> stations;
        while (query.next())
            stations.push_back(query.value(0).toLongLong());
        for (const qint64 station : stations) {
            if (!remakePassesOf(query, station, passGapMs, reason))
                return false;
        }
        return runUnprepared(query, QStringLiteral("DROP TABLE forgotten"), reason)
            && execBound(query, QStringLiteral("DELETE FROM sources WHERE id = ?"), {*source}, reason)
            && aggregateArchiveAgain(archive, reason);
    });
    if (!error.isEmpty())
        return {false, error};
    return {true, archivetexts::importForgotten(QFileInfo(logPath).fileName(), forgotten, removedFrames)};
}

HousekeepingResult backupArchive(const QString& location, const QString& file)
{
    if (isPostgresLocation(location))
        return {false, archivetexts::backupWithPgDump()};
    if (QFileInfo(file).absoluteFilePath() == QFileInfo(location).absoluteFilePath()
        || (QFileInfo::exists(file) && QFileInfo(file).canonicalFilePath() == QFileInfo(location).canonicalFilePath()))
        return {false, archivetexts::backupOntoArchive(file)};
    QString error;
    const std::unique_ptr<ArchiveDatabase> archive = ArchiveDatabase::open(location, &error);
    if (!archive)
        return {false, error};
    // Written beside its place and renamed: a backup is there whole or not at all.
    QTemporaryFile copy(QFileInfo(file).absoluteDir().filePath(QStringLiteral(".backup-XXXXXX")));
    if (!copy.open())
        return {false, archivetexts::backupFailed(file, copy.errorString())};
    sqlite3* target = nullptr;
    const auto close = [&] { sqlite3_close(target); };
    if (sqlite3_open(QFile::encodeName(copy.fileName()).constData(), &target) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(target));
        close();
        return {false, archivetexts::backupFailed(file, error)};
    }
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", sqliteHandleOf(archive->db()), "main");
    int step = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
    if (backup)
        sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE)
        error = QString::fromUtf8(sqlite3_errmsg(target));
    // The copy stands alone: no write-ahead log beside it.
    if (error.isEmpty() && sqlite3_exec(target, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(target));
    close();
    // rename() replaces a backup of before in one step.
    if (error.isEmpty()
        && std::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(file).constData()) != 0)
        error = QString::fromLocal8Bit(std::strerror(errno));
    if (!error.isEmpty())
        return {false, archivetexts::backupFailed(file, error)};
    copy.setAutoRemove(false);
    return {true, archivetexts::backedUp(location, file)};
}

}  // namespace tuvrak
