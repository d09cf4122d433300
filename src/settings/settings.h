#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

namespace tuvrak {

// What the conf.ini files set; the defaults hold for every key they leave out.
struct Settings {
    QString imageFolder;  // the folder of the screenshot images, without a trailing separator
    bool screenshotButtonVisible = true;
    // The folder of the session logs of live reception, without a trailing separator. Initialised
    // so that settings listing only the first members stay complete.
    QString sessionFolder = {};
    // The archive: a SQLite file path (relative ones taken from the folder of their conf.ini) or a
    // postgresql:// URL, kept as written.
    QString archive = {};
    QString station = QStringLiteral("local");  // the name this station's receptions are archived under
    bool stationSet = false;  // conf.ini names the station (the default is no callsign)
    QString locator = {};  // Maidenhead, optional
    QString latitude = {};  // the station's position in degrees, north and east positive;
    QString longitude = {};  // kept as written, read where they are used
    int passGapMinutes = 10;  // more time than this between two frames starts a new pass
    int archiveWaitMinutes = 10;  // how long a writer waits for another program writing the archive
    int noradId = 0;  // the satellite's catalogue number; 0: not set
    // The telemetry server: where it listens (HOST:PORT, IPv6 in brackets), the file of its write
    // tokens (empty: none), the frames a token or source may submit per second and at once (0: no
    // limit), the connections it holds at most and the web origins whose pages may read it (CORS;
    // none: only its own dashboard, "*": any).
    QString serverListen = QStringLiteral("127.0.0.1:8080");
    QString serverTokens = {};
    int serverRate = 50;
    int serverBurst = 100;
    int serverConnections = 2048;
    QStringList serverCors = {};
    // The SiDS server our programs submit every received frame to; empty submits nothing.
    QString submitUrl = {};
};

inline constexpr auto SettingsFileName = "conf.ini";
// The package's conf.ini for every user of the machine.
inline constexpr auto SystemSettingsPath = "/etc/tuvrak-decoder/conf.ini";

// The user's own folders, named after the window program whichever program asks, so that
// tuvrak-export reads the same settings and finds the same session logs: in QStandardPaths'
// configuration and data folders, e.g. ~/.config/tuvrak-decoder and ~/.local/share/tuvrak-decoder.
QString userConfigFolder();
QString userDataFolder();

// The defaults: IMAGE_PATH is programFolder, or the user's pictures folder (QStandardPaths) when
// programFolder is not writable, as for an installed program; SESSION_PATH is "sessions" in
// userDataFolder(), ARCHIVE "archive.sqlite" beside it; the screenshot button is shown.
Settings defaultSettings(const QString& programFolder);

// Applies the key=value lines of file on top of settings: "#" lines and lines without "=" are
// skipped, keys and the SCREENSHOT value ignore letter case, the path values keep it, the last line
// of a key wins. A relative IMAGE_PATH, SESSION_PATH or ARCHIVE path is taken relative to baseFolder,
// the folder of the file; an ARCHIVE with "://" is a server's URL, kept as written. A PASS_GAP that is
// not a whole number of minutes above 0 leaves the one before.
void applySettingsFile(Settings& settings, QIODevice& file, const QString& baseFolder);

// The defaults with the lines of file applied, relative paths taken relative to programFolder.
Settings readSettings(QIODevice& file, const QString& programFolder);

// The settings files in the order they are read: conf.ini in programFolder (a copy of the programs
// outside the package), the system-wide SystemSettingsPath, then the user's own conf.ini in
// userConfigFolder(), whose keys win key by key.
QStringList settingsFiles(const QString& programFolder);

// The defaults with every file of settingsFiles() applied in order; a missing or unreadable file
// changes nothing.
Settings readProgramSettings(const QString& programFolder);

}  // namespace tuvrak
