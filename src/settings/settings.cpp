#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringView>

namespace tuvrak {

namespace {
// A settings line is short; a longer one is no setting, and reading stays bounded whatever the file holds.
constexpr qint64 MaxLineBytes = 4096;

// Only spaces count: a tab stays part of the key or the value.
QStringView trimSpaces(QStringView text)
{
    while (text.startsWith(QLatin1Char(' ')))
        text = text.mid(1);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// Reads one line without its line end into line; false at the end of the file or on a read error.
// An over-long line comes back empty, its rest skipped.
bool readLine(QIODevice& file, QByteArray& line)
{
    line = file.readLine(MaxLineBytes);
    if (line.isEmpty())
        return false;
    if (!line.endsWith('\n') && line.size() >= MaxLineBytes - 1) {
        for (QByteArray rest = line; !rest.isEmpty() && !rest.endsWith('\n');)
            rest = file.readLine(MaxLineBytes);
        line.clear();
        return true;
    }
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

Settings defaultSettings(const QString& programFolder)
{
    Settings settings;
    settings.imageFolder = QDir::cleanPath(programFolder);
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    settings.sessionFolder = QDir::cleanPath(dataFolder + QStringLiteral("/sessions"));
    settings.archive = QDir::cleanPath(dataFolder + QStringLiteral("/archive.sqlite"));
    return settings;
}

void apply(Settings& settings, QStringView line, const QString& programFolder)
{
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
        return;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return;
    const QStringView key = trimSpaces(line.left(equals));
    const QStringView value = trimSpaces(line.mid(equals + 1));
    const auto folderOf = [&] { return QDir::cleanPath(QDir(programFolder).filePath(value.toString())); };
    if (key.compare(QLatin1String("IMAGE_PATH"), Qt::CaseInsensitive) == 0)
        settings.imageFolder = folderOf();
    else if (key.compare(QLatin1String("SESSION_PATH"), Qt::CaseInsensitive) == 0)
        settings.sessionFolder = folderOf();
    else if (key.compare(QLatin1String("SCREENSHOT"), Qt::CaseInsensitive) == 0)
        settings.screenshotButtonVisible = value.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
    else if (key.compare(QLatin1String("ARCHIVE"), Qt::CaseInsensitive) == 0 && !value.isEmpty())
        settings.archive = value.contains(QLatin1String("://")) ? value.toString() : folderOf();
    else if (key.compare(QLatin1String("STATION"), Qt::CaseInsensitive) == 0 && !value.isEmpty())
        settings.station = value.toString();
    else if (key.compare(QLatin1String("LOCATOR"), Qt::CaseInsensitive) == 0)
        settings.locator = value.toString();
    else if (key.compare(QLatin1String("PASS_GAP"), Qt::CaseInsensitive) == 0 && value.toInt() > 0)
        settings.passGapMinutes = value.toInt();
}
}  // namespace

Settings readSettings(QIODevice& file, const QString& programFolder)
{
    Settings settings = defaultSettings(programFolder);
    QByteArray line;
    for (bool firstLine = true; readLine(file, line); firstLine = false) {
        if (firstLine && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        apply(settings, QString::fromUtf8(line), programFolder);
    }
    return settings;
}

Settings readProgramSettings(const QString& programFolder)
{
    QFile file(QDir(programFolder).filePath(QString::fromLatin1(SettingsFileName)));
    if (!file.open(QIODevice::ReadOnly))
        return defaultSettings(programFolder);
    return readSettings(file, programFolder);
}

}  // namespace tuvrak
