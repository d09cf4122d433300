#pragma once

#include <QString>

namespace tuvrak {

// Every text of the exports and the screenshot that the user sees exactly as written here.
namespace outputtexts {

inline QString noInputFile()
{
    return QStringLiteral("no input file");
}
inline QString written(const QString& path)
{
    return path + QStringLiteral(" has been written");
}
inline QString notWritten(const QString& path, const QString& reason)
{
    return QStringLiteral("%1 could not be written: %2").arg(path, reason);
}
// The command line, when an export could not be written beside its log.
inline QString folderRefused(const QString& folder)
{
    return QStringLiteral("the exports could not be written in %1; --output-dir DIR writes them into another folder")
        .arg(folder);
}
// The reason given when a device failed without naming one.
inline QString incompleteWrite()
{
    return QStringLiteral("the data could not be written completely");
}

// An output path that names the log itself: the log is never replaced.
inline QString isTheLogFile(const QString& path)
{
    return QStringLiteral("%1 is the log file itself and is not replaced").arg(path);
}

// The program's name: the windows' title and the TLM file's first line.
inline QString programTitle()
{
    return QStringLiteral("Tuvrak-1 Telemetry Decoder");
}
// The TLM file's second line.
inline QString tlmRule()
{
    return QString(55, QLatin1Char('='));
}

inline QString imageSaved(const QString& path)
{
    return path + QStringLiteral(" saved");
}
inline QString imageConverted(const QString& pngPath)
{
    return pngPath + QStringLiteral(" converted and saved");
}
inline QString converterMissing()
{
    return QStringLiteral("nconvert.exe not found");
}
inline QString converterMissingCaption()
{
    return QStringLiteral("Error");
}

}  // namespace outputtexts

}  // namespace tuvrak
