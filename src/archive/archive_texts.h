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

}  // namespace tuvrak::archivetexts
