#pragma once

#include <QCoreApplication>
#include <QString>

namespace tuvrak::archivetexts {

inline QString notAnArchive(const QString& location)
{
    return QCoreApplication::translate("Archive", "%1 is not a telemetry archive").arg(location);
}
// program: the first version that knows the schema, as the archive names it.
inline QString newerSchema(const QString& location, int version, int known, const QString& program)
{
    return QCoreApplication::translate("Archive",
                                       "%1 is an archive of a newer program (schema %2, written by "
                                       "version %3 or later; this one knows up to %4)")
        .arg(location)
        .arg(version)
        .arg(program)
        .arg(known);
}
inline QString cannotOpen(const QString& location, const QString& reason)
{
    return QCoreApplication::translate("Archive", "Cannot open the archive %1: %2").arg(location, reason);
}
inline QString writeFailed(const QString& location, const QString& reason)
{
    return QCoreApplication::translate("Archive", "The archive %1 is behind: %2").arg(location, reason);
}
// What the counts of a stream are said for: its log, or what a reception without one received.
inline QString streamName(const QString& logName)
{
    return logName.isEmpty() ? QCoreApplication::translate("Archive", "Received without a session log") : logName;
}
// Of the frames archived, those other stations had brought before: what a station shares with
// its network, said only where there are such.
inline QString fromOtherStations(qint64 count)
{
    if (count <= 0)
        return {};
    return QCoreApplication::translate("Archive", ", %1 of them already archived from other stations").arg(count);
}
// Whole numbers without group separators.
inline QString archived(const QString& logName, qint64 added, qint64 alreadyThere, qint64 fromOthers = 0)
{
    return QCoreApplication::translate("Archive", "%1: %2 frames archived, %3 already there")
               .arg(streamName(logName))
               .arg(added)
               .arg(alreadyThere)
        + fromOtherStations(fromOthers);
}
// A stream some of whose batches could not be written: nothing claims what was not done.
inline QString partlyArchived(const QString& logName, qint64 added, qint64 alreadyThere, qint64 fromOthers,
                              qint64 notArchived)
{
    if (added == 0 && alreadyThere == 0)
        return QCoreApplication::translate("Archive", "%1: %2 frames not archived")
            .arg(streamName(logName))
            .arg(notArchived);
    return QCoreApplication::translate("Archive", "%1: %2 frames archived, %3 already there%4, %5 not archived")
        .arg(streamName(logName))
        .arg(added)
        .arg(alreadyThere)
        .arg(fromOtherStations(fromOthers))
        .arg(notArchived);
}

inline QString waitingForWriter(const QString& location)
{
    return QCoreApplication::translate("Archive", "%1: waiting for another program writing the archive").arg(location);
}
// Whole minutes where the wait is that long, else seconds.
inline QString writerKeptWaiting(qint64 waitMs)
{
    const qint64 seconds = (waitMs + 999) / 1000;
    if (seconds >= 60 && seconds % 60 == 0)
        return QCoreApplication::translate("Archive", "another program kept the archive locked for %1 min")
            .arg(seconds / 60);
    return QCoreApplication::translate("Archive", "another program kept the archive locked for %1 s").arg(seconds);
}

inline QString cannotChange(const QString& location, const QString& reason)
{
    return QCoreApplication::translate("Archive", "The archive %1 was not changed: %2").arg(location, reason);
}
inline QString stationRenamed(const QString& oldName, const QString& newName)
{
    return QCoreApplication::translate("Archive", "Station %1 is now %2").arg(oldName, newName);
}
inline QString stationMerged(const QString& oldName, const QString& newName)
{
    return QCoreApplication::translate("Archive", "Station %1 is now part of %2").arg(oldName, newName);
}
inline QString neverImported(const QString& logPath)
{
    return QCoreApplication::translate("Archive", "%1 was never imported into the archive").arg(logPath);
}
inline QString importForgotten(const QString& logName, qint64 receptions, qint64 frames)
{
    return QCoreApplication::translate("Archive", "%1: %2 receptions forgotten, %3 frames removed")
        .arg(logName)
        .arg(receptions)
        .arg(frames);
}
inline QString backupWithPgDump()
{
    return QCoreApplication::translate("Archive", "A PostgreSQL archive is backed up with pg_dump (see pg_dump(1))");
}
inline QString backupOntoArchive(const QString& file)
{
    return QCoreApplication::translate("Archive", "%1 is the archive itself; a backup goes to another file").arg(file);
}
inline QString backupFailed(const QString& file, const QString& reason)
{
    return QCoreApplication::translate("Archive", "%1 could not be written: %2").arg(file, reason);
}
inline QString backedUp(const QString& location, const QString& file)
{
    return QCoreApplication::translate("Archive", "%1 has been backed up to %2").arg(location, file);
}

inline QString rebuilt(const QString& location)
{
    return QCoreApplication::translate("Archive", "%1 has been rebuilt").arg(location);
}
inline QString csvTimeCaption()
{
    return QCoreApplication::translate("Archive", "Received (UTC)");
}
// The time column of a file whose samples stand at the satellite's clock.
inline QString csvClockCaption()
{
    return QCoreApplication::translate("Archive", "Satellite clock (UTC)");
}
inline QString csvMessageCaption()
{
    return QCoreApplication::translate("Archive", "Message");
}
inline QString csvStationsCaption()
{
    return QCoreApplication::translate("Archive", "Stations");
}

// A reason beside cannotOpen: the location needs no server to be refused.
inline QString passwordInLocation()
{
    return QCoreApplication::translate(
        "Archive", "the address holds a password; give it in ~/.pgpass, PGPASSFILE or PGPASSWORD instead");
}
inline QString notAServerAddress()
{
    return QCoreApplication::translate("Archive", "not a server address such as postgresql://user@host:port/dbname");
}
inline QString doesNotExist()
{
    return QCoreApplication::translate("Archive", "does not exist");
}
// A reader cannot make the shared-memory file that a SQLite archive in WAL mode is read through.
inline QString walNeedsShm(const QString& location)
{
    return QCoreApplication::translate("Archive",
                                       "it is in WAL mode, and reading it needs %1-shm, which cannot be created "
                                       "in its folder; copy the archive to a folder you can write")
        .arg(location);
}
inline QString noArchive(const QString& location)
{
    return QCoreApplication::translate("Archive", "%1 holds no telemetry archive").arg(location);
}
inline QString olderSchema(const QString& location, int version, int known)
{
    return QCoreApplication::translate("Archive",
                                       "%1 is an archive of an older program (schema %2; this one reads %3); an "
                                       "import or --rebuild brings it up to date")
        .arg(location)
        .arg(version)
        .arg(known);
}
inline QString unknownStation(const QString& location, const QString& station)
{
    return QCoreApplication::translate("Archive", "The archive %1 holds no station %2").arg(location, station);
}
// An export's path that names the archive (or its -wal, -shm, -journal file) or a log archived from.
inline QString isPartOfTheArchive(const QString& path)
{
    return QCoreApplication::translate("Archive", "%1 belongs to the archive and is not replaced").arg(path);
}
inline QString isAnArchivedLog(const QString& path)
{
    return QCoreApplication::translate("Archive", "%1 is a log the archive was imported from and is not replaced")
        .arg(path);
}
inline QString stationNameEmpty()
{
    return QCoreApplication::translate("Archive", "The station name is empty");
}
inline QString stationNameTooLong(const QString& name, int maxCharacters)
{
    return QCoreApplication::translate("Archive", "The station name \"%1\" is longer than %2 characters")
        .arg(name)
        .arg(maxCharacters);
}

}  // namespace tuvrak::archivetexts
