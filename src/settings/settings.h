#pragma once

#include <QString>

class QIODevice;

namespace tuvrak {

// What conf.ini sets; the defaults hold for every key the file leaves out.
struct Settings {
    QString imageFolder;  // the folder of the screenshot images, without a trailing separator
    bool screenshotButtonVisible = true;
    // The folder of the session logs of live reception, without a trailing separator. Initialised
    // so that settings listing only the first members stay complete.
    QString sessionFolder = {};
    // The archive: a SQLite file path (relative ones taken from the program's folder) or a
    // postgresql:// URL, kept as written.
    QString archive = {};
    QString station = QStringLiteral("local");  // the name this station's receptions are archived under
    QString locator = {};                       // Maidenhead, optional
    int passGapMinutes = 10;                    // more time than this between two frames starts a new pass
};

inline constexpr auto SettingsFileName = "conf.ini";

// Reads key=value lines from the device: "#" lines and lines without "=" are skipped, keys and
// the SCREENSHOT value ignore letter case, the path values keep it, the last line of a key wins.
// A relative IMAGE_PATH or SESSION_PATH is taken relative to programFolder. IMAGE_PATH defaults to
// programFolder, SESSION_PATH to "sessions" in the program's data folder (QStandardPaths), ARCHIVE
// to "archive.sqlite" beside it. A relative ARCHIVE path is taken relative to programFolder; a
// PASS_GAP that is not a whole number of minutes above 0 leaves the default.
Settings readSettings(QIODevice& file, const QString& programFolder);

// conf.ini in programFolder; a missing or unreadable file gives the defaults.
Settings readProgramSettings(const QString& programFolder);

}  // namespace tuvrak
