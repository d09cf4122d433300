/*
 * Builds the program's settings: the defaults first, then each conf.ini in settingsFiles() order,
 * read line by line with a bounded length and matched against a table of known keys whose handlers
 * write into Settings. Each file's relative paths resolve against that file's own folder. A later
 * file overwrites earlier values key by key, and a key no file names keeps its default.
 */
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringView>

#include <algorithm>

namespace tuvrak {

namespace {
// A settings line is short; a longer one is no setting, and reading stays bounded whatever the file holds.
constexpr qint64 MaxLineBytes = 4096;

// Only spaces count: a tab stays part of the key or the value.
QStringView trimSpaces(QStringView text)
{
    // E.g. "  KEY " gives "KEY"; text of spaces only ends empty.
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
    // Every line read holds at least one byte, its newline if nothing else, so an empty result
    // means nothing more could be read.
    if (line.isEmpty())
        return false;
    // A chunk that fills the limit without a newline is taken as an over-long line.
    if (!line.endsWith('\n') && line.size() >= MaxLineBytes - 1) {
        // Discards the rest chunk by chunk until one ends in a newline or nothing more comes, so
        // memory stays bounded.
        for (QByteArray rest = line; !rest.isEmpty() && !rest.endsWith('\n');)
            rest = file.readLine(MaxLineBytes);
        // Handed back empty, which applyLine skips, so reading goes on with the next line.
        line.clear();
        return true;
    }
    // Strips "\n" and then a "\r" before it, so CRLF files read like LF files.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

// A relative path value names a folder relative to the settings file's own folder.
QString folderIn(const QString& baseFolder, QStringView value)
{
    // E.g. base "/etc/tuvrak-decoder" and value "../img" give "/etc/img"; an absolute value
    // ignores the base, and cleanPath drops a trailing separator.
    return QDir::cleanPath(QDir(baseFolder).filePath(value.toString()));
}

// A whole number of 0 or more; anything else leaves the value before.
void setCount(int& setting, QStringView value)
{
    // E.g. "0" sets 0, while "-3" or "abc" keep the value before.
    bool ok = false;
    if (const int count = value.toInt(&ok); ok && count >= 0)
        setting = count;
}

// One row per key; a key that is not here is ignored.
struct SettingKey {
    // Compared without regard to letter case in applyLine.
    QLatin1StringView name;
    // Writes the trimmed value into settings; baseFolder is what relative paths resolve against.
    void (*apply)(Settings& settings, QStringView value, const QString& baseFolder);
};

// Some rows take any value, an empty one included, and so let a later file clear a member
// (LOCATOR, SUBMIT_URL, SERVER_TOKENS); others keep the value before when the new one is empty or
// out of range.
const SettingKey settingKeys[] = {
    {QLatin1StringView("IMAGE_PATH"),
     [](Settings& s, QStringView value, const QString& base) { s.imageFolder = folderIn(base, value); }},
    {QLatin1StringView("SESSION_PATH"),
     [](Settings& s, QStringView value, const QString& base) { s.sessionFolder = folderIn(base, value); }},
    {QLatin1StringView("SCREENSHOT"),
     [](Settings& s, QStringView value, const QString&) {
         // Anything but YES hides the button, an empty value too.
         s.screenshotButtonVisible = value.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
     }},
    {QLatin1StringView("ARCHIVE"),
     [](Settings& s, QStringView value, const QString& base) {
         // An empty ARCHIVE keeps the archive before, unlike IMAGE_PATH, whose empty value
         // resolves to baseFolder itself.
         if (!value.isEmpty())
             s.archive = value.contains(QLatin1String("://")) ? value.toString() : folderIn(base, value);
     }},
    {QLatin1StringView("STATION"),
     [](Settings& s, QStringView value, const QString&) {
         if (!value.isEmpty()) {
             // stationSet records that a file named the station, since the value alone cannot tell
             // a written "local" from the default.
             s.station = value.toString();
             s.stationSet = true;
         }
     }},
    {QLatin1StringView("LOCATOR"),
     [](Settings& s, QStringView value, const QString&) { s.locator = value.toString(); }},
    {QLatin1StringView("LATITUDE"),
     [](Settings& s, QStringView value, const QString&) { s.latitude = value.toString(); }},
    {QLatin1StringView("LONGITUDE"),
     [](Settings& s, QStringView value, const QString&) { s.longitude = value.toString(); }},
    {QLatin1StringView("SUBMIT_URL"),
     [](Settings& s, QStringView value, const QString&) { s.submitUrl = value.toString(); }},
    {QLatin1StringView("PASS_GAP"),
     [](Settings& s, QStringView value, const QString&) {
         // toInt gives 0 for text that is not a number, so "abc", "0" and "-5" all keep the gap
         // before.
         if (const int minutes = value.toInt(); minutes > 0)
             s.passGapMinutes = minutes;
     }},
    {QLatin1StringView("ARCHIVE_WAIT"),
     [](Settings& s, QStringView value, const QString&) {
         if (const int minutes = value.toInt(); minutes > 0)
             s.archiveWaitMinutes = minutes;
     }},
    {QLatin1StringView("NORAD_ID"),
     [](Settings& s, QStringView value, const QString&) { s.noradId = std::max(value.toInt(), 0); }},
    {QLatin1StringView("SERVER_LISTEN"),
     [](Settings& s, QStringView value, const QString&) {
         if (!value.isEmpty())
             s.serverListen = value.toString();
     }},
    {QLatin1StringView("SERVER_TOKENS"),
     [](Settings& s, QStringView value, const QString& base) {
         // An empty value clears the tokens file instead of resolving to baseFolder.
         s.serverTokens = value.isEmpty() ? QString() : folderIn(base, value);
     }},
    {QLatin1StringView("SERVER_RATE"),
     [](Settings& s, QStringView value, const QString&) { setCount(s.serverRate, value); }},
    {QLatin1StringView("SERVER_BURST"),
     [](Settings& s, QStringView value, const QString&) { setCount(s.serverBurst, value); }},
    {QLatin1StringView("SERVER_CONNECTIONS"),
     [](Settings& s, QStringView value, const QString&) {
         // Unlike SERVER_RATE and SERVER_BURST, 0 is refused here and keeps the limit before.
         if (const int count = value.toInt(); count > 0)
             s.serverConnections = count;
     }},
    {QLatin1StringView("SERVER_CORS"),
     [](Settings& s, QStringView value, const QString&) {
         s.serverCors = value.toString().split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
     }},
};

void applyLine(Settings& settings, QStringView line, const QString& baseFolder)
{
    // Only a '#' in the first column marks a comment; "  #KEY=1" is parsed, and its key "#KEY"
    // matches nothing.
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
        return;
    // The first '=' splits key from value, so a value may itself contain '='.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return;
    const QStringView key = trimSpaces(line.left(equals));
    const QStringView value = trimSpaces(line.mid(equals + 1));
    // The first matching row applies and ends the search; an unknown key is dropped without a
    // message.
    for (const SettingKey& known : settingKeys) {
        if (key.compare(known.name, Qt::CaseInsensitive) == 0) {
            known.apply(settings, value, baseFolder);
            return;
        }
    }
}
}  // namespace

namespace {
constexpr auto UserFolderName = "tuvrak-decoder";

QString userFolder(QStandardPaths::StandardLocation generic)
{
    return QDir(QStandardPaths::writableLocation(generic)).filePath(QString::fromLatin1(UserFolderName));
}
}  // namespace

QString userConfigFolder()
{
    return userFolder(QStandardPaths::GenericConfigLocation);
}

QString userDataFolder()
{
    return userFolder(QStandardPaths::GenericDataLocation);
}

Settings defaultSettings(const QString& programFolder)
{
    Settings settings;
    // A user cannot write into an installed program's folder (/usr/bin).
    const QFileInfo folder(programFolder);
    // A missing program folder counts as writable and stays the image folder.
    settings.imageFolder = folder.exists() && !folder.isWritable()
        ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
        : QDir::cleanPath(programFolder);
    settings.sessionFolder = QDir(userDataFolder()).filePath(QStringLiteral("sessions"));
    settings.archive = QDir(userDataFolder()).filePath(QStringLiteral("archive.sqlite"));
    return settings;
}

void applySettingsFile(Settings& settings, QIODevice& file, const QString& baseFolder)
{
    QByteArray line;
    // firstLine is true only on the first pass, so only a byte order mark at the very start of the
    // file is removed.
    for (bool firstLine = true; readLine(file, line); firstLine = false) {
        if (firstLine && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        // Each line is decoded as UTF-8 on its own; an over-long line arrives empty and is
        // skipped.
        applyLine(settings, QString::fromUtf8(line), baseFolder);
    }
}

Settings readSettings(QIODevice& file, const QString& programFolder)
{
    Settings settings = defaultSettings(programFolder);
    // Unlike readProgramSettings, relative paths resolve against programFolder rather than the
    // file's folder.
    applySettingsFile(settings, file, programFolder);
    return settings;
}

QStringList settingsFiles(const QString& programFolder)
{
    const QString name = QString::fromLatin1(SettingsFileName);
    // Applied in this order, so a later file's keys overwrite the earlier ones.
    return {QDir(programFolder).filePath(name), QString::fromLatin1(SystemSettingsPath),
            QDir(userConfigFolder()).filePath(name)};
}

Settings readProgramSettings(const QString& programFolder)
{
    Settings settings = defaultSettings(programFolder);
    for (const QString& path : settingsFiles(programFolder)) {
        QFile file(path);
        // A file that cannot be opened is skipped without a message; an opened one resolves
        // relative paths against its own folder, e.g. /etc/tuvrak-decoder for the system file.
        if (file.open(QIODevice::ReadOnly))
            applySettingsFile(settings, file, QFileInfo(path).absolutePath());
    }
    return settings;
}

}  // namespace tuvrak
