#pragma once

#include "program_version.h"
#include "telemetry/channels.h"

#include <QString>

namespace tuvrak {

// Every text of the windows that users see and that must read exactly so.
namespace windowtext {

inline QString fileMenu()
{
    return QStringLiteral("File");
}
inline QString openItem()
{
    return QStringLiteral("Open");
}
inline QString cancelLoadItem()
{
    return QStringLiteral("Cancel load");
}
inline QString exitItem()
{
    return QStringLiteral("Exit");
}
inline QString tlmFileMenu()
{
    return QStringLiteral("TLM File");
}
inline QString writeCsvItem()
{
    return QStringLiteral("Write CSV File");
}
inline QString writeTlmItem()
{
    return QStringLiteral("Write TLM File");
}
inline QString infoItem()
{
    return QStringLiteral("Info");
}

inline QString statusFrame()
{
    return QStringLiteral("Status");
}
inline QString textMessageLabel()
{
    return QStringLiteral("text message");
}
inline QString barsCheck()
{
    return QStringLiteral("B");
}
inline QString screenshotButton()
{
    return QStringLiteral("S");
}
inline QString chartToolTip()
{
    return QStringLiteral("graphical value");
}
inline QString screenshotToolTip()
{
    return QStringLiteral("saves a picture of the window");
}
inline QString barsToolTip()
{
    return QStringLiteral("bars or line");
}
inline QString satelliteClockToolTip()
{
    return QStringLiteral("satellite clock");
}
inline QString stampToolTip()
{
    return QStringLiteral("received, from the log's time frames");
}

// "#" value " / " count
inline QString position(int value, int count)
{
    return QStringLiteral("#%1 / %2").arg(value).arg(count);
}

inline QString openDialogCaption()
{
    return QStringLiteral("Open");
}
inline QString saveDialogCaption()
{
    return QStringLiteral("Save as");
}
inline QString openDialogFilters()
{
    return QStringLiteral("Log Files (*.kss);;Text Files (*.txt);;All Files (*)");
}
// Logs imported into the archive under a station.
inline QString importLogsItem()
{
    return QStringLiteral("Import logs…");
}
inline QString importCaption()
{
    return QStringLiteral("Import logs");
}
inline QString stationQuestion()
{
    return QStringLiteral("Station that received these logs:");
}
inline QString newStationNote(const QString& station)
{
    return QStringLiteral("\u201c%1\u201d is not in the archive yet: a new station will be made.").arg(station);
}
// Dropped files (or logs named at start) while a load runs.
inline QString openRefusedWhileLoading()
{
    return QStringLiteral("a load is running: the dropped files were not opened");
}

// Live reception: the menu and the connect dialog (the status texts are in session/live_texts.h).
inline QString connectItem()
{
    return QStringLiteral("Connect to KISS server…");
}
inline QString disconnectItem()
{
    return QStringLiteral("Disconnect");
}
inline QString openSampleItem()
{
    return QStringLiteral("Open sample pass");
}

// Over the empty chart until something is loaded or received.
inline QString howToBegin()
{
    return QStringLiteral("Nothing is loaded yet.\n\nOpen a log (File › Open), connect to a KISS server "
                          "(File › Connect to KISS server…), or try a pass recorded by a station "
                          "(File › Open sample pass).");
}

inline QString noSamplePass(const QString& where)
{
    return QStringLiteral("No sample pass is installed: none was found in %1.").arg(where);
}

inline QString followItem()
{
    return QStringLiteral("Follow log…");
}
inline QString stopFollowingItem()
{
    return QStringLiteral("Stop following");
}
inline QString connectDialogCaption()
{
    return QStringLiteral("Connect to KISS server");
}
inline QString hostLabel()
{
    return QStringLiteral("Host:");
}
inline QString portLabel()
{
    return QStringLiteral("Port:");
}
inline QString followDialogCaption()
{
    return QStringLiteral("Follow log");
}

// The history window over the archive.
inline QString archiveMenu()
{
    return QStringLiteral("Archive");
}
inline QString historyItem()
{
    return QStringLiteral("History…");
}
inline QString exportMenu()
{
    return QStringLiteral("Export");
}
inline QString exportCsvItem()
{
    return QStringLiteral("CSV…");
}
inline QString exportPictureItem()
{
    return QStringLiteral("Picture…");
}
inline QString exportFramesItem()
{
    return QStringLiteral("Export frames…");
}
inline QString exportCsvCaption()
{
    return QStringLiteral("Export CSV");
}
inline QString exportPictureCaption()
{
    return QStringLiteral("Export picture");
}
inline QString csvFilter()
{
    return QStringLiteral("CSV files (*.csv)");
}
inline QString pictureFilters()
{
    return QStringLiteral("PNG image (*.png);;SVG image (*.svg)");
}
inline QString satelliteClockCheck()
{
    return QStringLiteral("Satellite clock");
}
inline QString allStations()
{
    return QStringLiteral("All stations");
}
inline QString stationLabel()
{
    return QStringLiteral("Station:");
}
// Frames left out while samples stand at the satellite's clock.
inline QString framesWithoutClock(qint64 frames)
{
    return QStringLiteral("%1 frames without the satellite's clock left out").arg(frames);
}
inline QString historyEmpty()
{
    return QStringLiteral("The archive holds no frames yet");
}
inline QString historyUnreadable()
{
    return QStringLiteral("The archive cannot be read");
}
inline QString archiveUnreadable(const QString& reason)
{
    return QStringLiteral("The archive cannot be read. %1").arg(reason);
}
inline QString retryButton()
{
    return QStringLiteral("Try again");
}
inline QString followNewestCheck()
{
    return QStringLiteral("Follow newest");
}
inline QString goToButton()
{
    return QStringLiteral("Go to");
}
inline QString passesTab()
{
    return QStringLiteral("Passes");
}
inline QString framesTab()
{
    return QStringLiteral("Frames");
}
inline QString stationsTab()
{
    return QStringLiteral("Stations");
}
inline QString passesMenu()
{
    return QStringLiteral("&Passes");
}
inline QString comparePassesItem()
{
    return QStringLiteral("&Compare passes");
}
inline QString compareCaption()
{
    return QStringLiteral("Compare passes");
}
inline QString secondsSinceStart()
{
    return QStringLiteral("seconds since the pass's start");
}
// A pane whose value range the user fixed says so after its title.
inline QString fixedValuesMark()
{
    return QStringLiteral("fixed range (double-click the axis for automatic)");
}
inline QString automaticValuesItem()
{
    return QStringLiteral("Automatic value range");
}
// A pane's title: the channel's caption and its unit, "Batt bus voltage (V)".
inline QString paneTitle(int channel)
{
    const QString caption = channelCaption(channel).trimmed();
    const QString unit = channelUnit(channel);
    return unit.isEmpty() ? caption : QStringLiteral("%1 (%2)").arg(caption, unit);
}

inline QString tooManyFiles()
{
    return QStringLiteral("Es wurden zu viele Dateien ausgewählt!");
}

// tuvrak-decoder --help
inline QString commandLineHelp()
{
    return QStringLiteral(
        "Usage: tuvrak-decoder [options] [LOG...]\n"
        "Tuvrak-1 Telemetry Decoder: shows the telemetry in the KISS logs (.kss) of a ground station,\n"
        "charts one channel, receives live from a KISS TCP server and writes CSV and TLM files.\n"
        "\n"
        "Options:\n"
        "  -h, --help  Displays this help.\n"
        "  --version   Displays the program's name and version.\n"
        "Qt's own options (-platform, -style, -display ...) are accepted as well.\n"
        "\n"
        "Arguments:\n"
        "  LOG         KISS logs opened as one load, in alphabetical order of their paths.\n"
        "\n"
        "Settings: /etc/tuvrak-decoder/conf.ini (after a conf.ini beside the program), then the\n"
        "user's own conf.ini in ~/.config/tuvrak-decoder/, whose keys win; dialogs.ini there keeps\n"
        "what the dialogs remember. See the manual page tuvrak-decoder(1).\n");
}

inline QString infoCaption()
{
    return QStringLiteral("Info");
}
inline QString versionLine()
{
    return QStringLiteral("Version %1    (12 December 2015)").arg(QLatin1String(ProgramVersion));
}
inline QString disclaimer()
{
    return QStringLiteral("This program is provided as is, without warranty of any kind, express or implied, "
                          "including but not limited to the warranties of merchantability, fitness for a particular "
                          "purpose and accuracy of the decoded values. It is meant for amateur and educational use. "
                          "In no event shall the authors be liable for any claim, damages or other liability arising "
                          "from the use of this program or of the data it produces.");
}

}  // namespace windowtext

}  // namespace tuvrak
