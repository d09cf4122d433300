#pragma once

#include <QCoreApplication>
#include <QString>

namespace tuvrak::archivetexts {

inline QString notAnArchive(const QString& location)
{
    return QCoreApplication::translate("Archive", "%1 is not a telemetry archive").arg(location);
}
inline QString newerSchema(const QString& location, int version, int known)
{
    return QCoreApplication::translate("Archive",
                                       "%1 is an archive of a newer program (schema %2; this one knows up to %3)")
        .arg(location)
        .arg(version)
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
// Whole numbers without group separators.
inline QString archived(const QString& logName, qint64 added, qint64 alreadyThere)
{
    return QCoreApplication::translate("Archive", "%1: %2 frames archived, %3 already there")
        .arg(logName)
        .arg(added)
        .arg(alreadyThere);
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
    return QCoreApplication::translate("Archive",
                                       "not a server address such as postgresql://user@host:port/dbname");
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
