/*
 * Keeps the user-visible wording of the history views in one place: list headings, titles,
 * read-out pieces and comparison messages. Each is an inline function, so every caller gets the
 * same text and the arguments are filled in the same order.
 */
#pragma once

#include "telemetry/channels.h"

#include <QString>

namespace tuvrak {

// Every text of the history's model that users see and that must read exactly so.
namespace historytext {

inline QString historyCaption()
{
    return QStringLiteral("History");
}
inline QString framesInColumn(int frames)
{
    // Used by columnReadout only when a column holds more than one frame, so the text is always
    // plural.
    return QStringLiteral("%1 frames").arg(frames);
}
// An exported picture's title: "Tuvrak-1 history 8/19/2015 09:20:00 - 8/19/2015 10:05:00 UTC, south".
inline QString pictureTitle(const QString& from, const QString& to, const QString& station)
{
    // An empty station means the picture covers every station and is titled "all stations".
    return QStringLiteral("Tuvrak-1 history %1 - %2 UTC, %3")
        .arg(from, to, station.isEmpty() ? QStringLiteral("all stations") : station);
}
inline QString exporting(const QString& path)
{
    return QStringLiteral("writing %1").arg(path);
}
// The passes list's column headings.
inline QString passStationHeading()
{
    return QStringLiteral("Station");
}
inline QString passStartHeading()
{
    return QStringLiteral("Start (UTC)");
}
inline QString passDurationHeading()
{
    return QStringLiteral("Duration");
}
inline QString passFramesHeading()
{
    return QStringLiteral("Frames");
}
// "Min V", "Max C", "Max cmd counter": the channel's unit, or its name where it has none.
inline QString passExtremeHeading(bool max, int channel)
{
    // A channel with no unit is named by its trimmed caption instead. This keeps a heading like
    // "Max cmd counter" readable.
    const QString unit = channelUnit(channel);
    return (max ? QStringLiteral("Max %1") : QStringLiteral("Min %1"))
        .arg(unit.isEmpty() ? channelCaption(channel).trimmed() : unit);
}
inline QString passSharedHeading()
{
    return QStringLiteral("Shared");
}
inline QString passLongestSilenceHeading()
{
    return QStringLiteral("Longest silence");
}
// Comparing passes.
inline QString compareTooFew()
{
    return QStringLiteral("Pick two or more passes to compare");
}
inline QString compareWithoutTimes(const QString& station)
{
    // Given by PassOverlay::refusal for a pass whose start is negative, which marks a pass without
    // stamped times.
    return QStringLiteral("A pass of %1 has no times (a log without stamps): it cannot be laid over others")
        .arg(station);
}
inline QString overlayPassName(const QString& station, const QString& start)
{
    // Station first, then the start time text that the caller has already formatted.
    return QStringLiteral("%1 %2 UTC").arg(station, start);
}
inline QString comparing(int passes)
{
    return QStringLiteral("reading %1 passes to compare").arg(passes);
}
// The stations list's.
inline QString stationHeading(int column)
{
    // Indexed by the station table's column number, so this order must match that model's columns.
    static const char* const headings[] = {"Station", "Position", "First heard (UTC)", "Last heard (UTC)",
                                           "Passes",  "Frames",   "Heard only here",   "Stray bytes"};
    // There is no bounds check here. StationTableModel::headerData keeps section within its
    // ColumnCount before calling.
    return QLatin1String(headings[column]);
}
inline QString stationPosition(const QString& latitude, QChar northSouth, const QString& longitude, QChar eastWest)
{
    // Both coordinates arrive already formatted as positive numbers; the hemisphere letters carry
    // the sign.
    return QStringLiteral("%1 %2, %3 %4").arg(latitude, northSouth, longitude, eastWest);
}
// The frames list's.
inline QString frameTimeHeading()
{
    return QStringLiteral("Time (UTC)");
}
inline QString frameLayoutHeading()
{
    return QStringLiteral("Layout");
}
inline QString frameLengthHeading()
{
    return QStringLiteral("Length");
}
inline QString frameMessageHeading()
{
    return QStringLiteral("Message");
}
inline QString frameBytesHeading()
{
    return QStringLiteral("Bytes (hex)");
}
inline QString frameReceptionsHeading()
{
    return QStringLiteral("Receptions");
}

}  // namespace historytext

}  // namespace tuvrak
