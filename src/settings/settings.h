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
};

inline constexpr auto SettingsFileName = "conf.ini";

// Reads key=value lines from the device: "#" lines and lines without "=" are skipped, keys and
// the SCREENSHOT value ignore letter case, the path values keep it, the last line of a key wins.
// A relative IMAGE_PATH or SESSION_PATH is taken relative to programFolder. IMAGE_PATH defaults to
// programFolder, SESSION_PATH to "sessions" in the program's data folder (QStandardPaths).
Settings readSettings(QIODevice& file, const QString& programFolder);

// conf.ini in programFolder; a missing or unreadable file gives the defaults.
Settings readProgramSettings(const QString& programFolder);

}  // namespace tuvrak
