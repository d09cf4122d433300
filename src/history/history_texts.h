#pragma once

#include <QString>

namespace tuvrak {

// Every text of the history's model that users see and that must read exactly so.
namespace historytext {

inline QString historyCaption() { return QStringLiteral("History"); }
inline QString framesInColumn(int frames) { return QStringLiteral("%1 frames").arg(frames); }
inline QString archiveNotOpened(const QString& location, const QString& reason)
{
    return QStringLiteral("%1 could not be opened: %2").arg(location, reason);
}
inline QString exporting(const QString& path) { return QStringLiteral("writing %1").arg(path); }
// The passes list's column headings.
inline QString passStationHeading() { return QStringLiteral("Station"); }
inline QString passStartHeading() { return QStringLiteral("Start (UTC)"); }
inline QString passDurationHeading() { return QStringLiteral("Duration"); }
inline QString passFramesHeading() { return QStringLiteral("Frames"); }
inline QString passMinVoltageHeading() { return QStringLiteral("Min V"); }
inline QString passMaxVoltageHeading() { return QStringLiteral("Max V"); }

}  // namespace historytext

}  // namespace tuvrak
