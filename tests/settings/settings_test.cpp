/*
 * Tests how settings are read from conf.ini text: KEY=VALUE lines, keys matched without regard to
 * case and values trimmed of spaces. Relative paths are resolved against the folder of the file
 * that names them, and defaults fill in anything not set. read() passes a byte array through an
 * in-memory QBuffer to readSettings with a fixed program folder. Other tests layer a system file
 * under a user's through defaultSettings and applySettingsFile, or use readProgramSettings and
 * settingsFiles on real folders. Bad, empty or huge input falls back to defaults instead of
 * failing.
 */
#include "settings/settings.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
// Used only as a base for resolving paths; with read() nothing is read from disk.
const QString programFolder = QStringLiteral("/opt/tuvrak");

// An open read-only buffer over the given bytes, so readSettings reads it as it would a file.
Settings read(const QByteArray& content)
{
    QBuffer file;
    file.setData(content);
    file.open(QIODevice::ReadOnly);
    return readSettings(file, programFolder);
}

struct SettingsCase {
    const char* content;
    const char* imageFolder;
    bool buttonVisible;
};

// Prints the row's content for gtest when a case fails.
void PrintTo(const SettingsCase& row, std::ostream* out)
{
    *out << '"' << row.content << '"';
}

class SettingsLines : public ::testing::TestWithParam<SettingsCase> { };

TEST_P(SettingsLines, ApplyAsDecided)
{
    const Settings settings = read(GetParam().content);
    EXPECT_EQ(settings.imageFolder, QString::fromUtf8(GetParam().imageFolder));
    EXPECT_EQ(settings.screenshotButtonVisible, GetParam().buttonVisible);
}

// Each row is file content, the image folder and the screenshot flag expected from it. Leaving the
// key out keeps the button. A yes in any case shows it, while an empty value, No or a tab before
// YES hides it. A key with a leading tab or # is unknown and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLines,
    ::testing::Values(
        SettingsCase{"", "/opt/tuvrak", true}, SettingsCase{"SCREENSHOT=yes\n", "/opt/tuvrak", true},
        SettingsCase{"screenshot = No\n", "/opt/tuvrak", false}, SettingsCase{"SCREENSHOT=\n", "/opt/tuvrak", false},
        SettingsCase{"SCREENSHOT=\tYES\n", "/opt/tuvrak", false},  // only spaces are trimmed
        SettingsCase{"SCREENSHOT=NO\nSCREENSHOT=YES", "/opt/tuvrak", true},  // last line wins, no final line end
        SettingsCase{"image_path = /Sat/Pictures/ \n", "/Sat/Pictures", true},  // value keeps its case
        SettingsCase{"IMAGE_PATH=/pics\n", "/pics", true},
        SettingsCase{"IMAGE_PATH=pics\n", "/opt/tuvrak/pics", true},  // relative to the program's folder
        SettingsCase{"IMAGE_PATH=/a=b\n", "/a=b", true},  // split at the first "="
        SettingsCase{"#IMAGE_PATH=/x\n", "/opt/tuvrak", true},
        SettingsCase{" #IMAGE_PATH=/x\n", "/opt/tuvrak", true},  // no comment, but no known key either
        SettingsCase{"IMAGE_PATH /x\nSCREENSHOT\n", "/opt/tuvrak", true},  // lines without "=" are ignored
        SettingsCase{"\tIMAGE_PATH=/x\n", "/opt/tuvrak", true},
        SettingsCase{"\xEF\xBB\xBFIMAGE_PATH=/x\r\nSCREENSHOT=NO\r\n", "/x", false},  // BOM and CR LF
        SettingsCase{"IMAGE_PATH=/Bilder/Überflug\n", "/Bilder/Überflug", true}));

TEST(SettingsFile, MissingFileGivesDefaults)
{
    QTemporaryDir folder;
    const Settings settings = readProgramSettings(folder.path());
    EXPECT_EQ(settings.imageFolder, folder.path());
    EXPECT_TRUE(settings.screenshotButtonVisible);
}

TEST(SettingsFile, SessionFolderRelativeToTheProgramFolderOrTheDataFolder)
{
    // A trailing slash is dropped, a relative value joins the program folder, and with no key the
    // folder lies under userDataFolder.
    EXPECT_EQ(read("SESSION_PATH=/srv/Passes/\n").sessionFolder, QStringLiteral("/srv/Passes"));
    EXPECT_EQ(read("session_path = passes\n").sessionFolder, QStringLiteral("/opt/tuvrak/passes"));
    EXPECT_EQ(read("").sessionFolder, userDataFolder() + QStringLiteral("/sessions"));
    // SESSION_PATH leaves the image folder at its default.
    EXPECT_EQ(read("SESSION_PATH=/x\n").imageFolder, programFolder);
}

TEST(SettingsFile, ArchiveStationAndPassGap)
{
    const Settings defaults = read("");
    EXPECT_TRUE(defaults.archive.endsWith(QStringLiteral("/archive.sqlite")));
    // The default archive sits beside the session folder, under the same parent.
    EXPECT_EQ(QFileInfo(defaults.archive).path(), QFileInfo(defaults.sessionFolder).path());
    EXPECT_EQ(defaults.station, QStringLiteral("local"));
    EXPECT_EQ(defaults.passGapMinutes, 10);
    // A relative ARCHIVE joins the program folder; a value with a scheme is kept as written.
    EXPECT_EQ(read("ARCHIVE=db/tlm.sqlite\n").archive, QStringLiteral("/opt/tuvrak/db/tlm.sqlite"));
    EXPECT_EQ(read("archive = postgresql://tlm@db.example.org:5432/tuvrak\n").archive,
              QStringLiteral("postgresql://tlm@db.example.org:5432/tuvrak"));
    const Settings station = read("STATION = OK1TVR\nLOCATOR=JN79\nPASS_GAP=25\n");
    EXPECT_EQ(station.station, QStringLiteral("OK1TVR"));
    EXPECT_EQ(station.locator, QStringLiteral("JN79"));
    EXPECT_EQ(station.passGapMinutes, 25);
    // Zero, negative and non-numeric gaps all fall back to 10.
    for (const char* gap : {"PASS_GAP=0\n", "PASS_GAP=-3\n", "PASS_GAP=soon\n"})
        EXPECT_EQ(read(gap).passGapMinutes, 10) << gap;
    EXPECT_EQ(read("STATION=\n").station, QStringLiteral("local"));
    // The default name is no callsign: a SiDS server is sent only one conf.ini gives.
    EXPECT_FALSE(defaults.stationSet);
    // An empty STATION keeps both the default name and stationSet false.
    EXPECT_FALSE(read("STATION=\n").stationSet);
    EXPECT_TRUE(station.stationSet);
}

TEST(SettingsFile, SubmissionServerAndPosition)
{
    const Settings settings = read("SUBMIT_URL = http://db.example/api/telemetry/\nLATITUDE=48.2\nLONGITUDE= -16.4 \n");
    EXPECT_EQ(settings.submitUrl, QStringLiteral("http://db.example/api/telemetry/"));
    EXPECT_EQ(settings.latitude, QStringLiteral("48.2"));
    // Values are trimmed on both sides and kept as text: " -16.4 " becomes "-16.4".
    EXPECT_EQ(settings.longitude, QStringLiteral("-16.4"));
    EXPECT_TRUE(read("").submitUrl.isEmpty());
}

TEST(SettingsFile, CorsOriginsAreSplitAtSpacesAndCommas)
{
    EXPECT_TRUE(read("").serverCors.isEmpty());
    EXPECT_TRUE(read("SERVER_CORS=\n").serverCors.isEmpty());
    // Commas and spaces both separate, in any mix, and give no empty entries.
    EXPECT_EQ(read("SERVER_CORS = https://a.example, https://b.example:8443 ,http://c\n").serverCors,
              (QStringList{"https://a.example", "https://b.example:8443", "http://c"}));
    EXPECT_EQ(read("SERVER_CORS=*\n").serverCors, QStringList{"*"});
}

TEST(SettingsFile, ReadsConfIniInTheProgramFolder)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("conf.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SCREENSHOT=no\nIMAGE_PATH=shots\n");
    file.close();
    const Settings settings = readProgramSettings(folder.path());
    EXPECT_EQ(settings.imageFolder, folder.filePath(QStringLiteral("shots")));
    EXPECT_FALSE(settings.screenshotButtonVisible);
}

// The system-wide conf.ini first, then the user's: the user's wins key by key, and each file's
// relative paths are taken from its own folder.
struct PrecedenceCase {
    const char* system;
    const char* user;
    const char* imageFolder;
    bool buttonVisible;
    const char* sessionFolder;  // nullptr: the default
};

void PrintTo(const PrecedenceCase& row, std::ostream* out)
{
    *out << '"' << row.system << "\" then \"" << row.user << '"';
}

class SettingsPrecedence : public ::testing::TestWithParam<PrecedenceCase> { };

TEST_P(SettingsPrecedence, UserFileWinsKeyByKey)
{
    const PrecedenceCase& row = GetParam();
    // Only a base for resolving paths, since the files come from buffers.
    const QString userFolder = QStringLiteral("/home/me/.config/tuvrak-decoder");
    Settings settings = defaultSettings(programFolder);
    const QString defaultSessions = settings.sessionFolder;
    // The system file is applied first against the program folder, then the user's against the
    // user folder; a key set later replaces the earlier value.
    for (const auto& [content, base] : {std::pair{row.system, programFolder}, std::pair{row.user, userFolder}}) {
        QBuffer file;
        file.setData(content);
        file.open(QIODevice::ReadOnly);
        applySettingsFile(settings, file, base);
    }
    EXPECT_EQ(settings.imageFolder, QString::fromUtf8(row.imageFolder));
    EXPECT_EQ(settings.screenshotButtonVisible, row.buttonVisible);
    // A row with nullptr expects the session folder defaultSettings gave.
    EXPECT_EQ(settings.sessionFolder, row.sessionFolder ? QString::fromUtf8(row.sessionFolder) : defaultSessions);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPrecedence,
    ::testing::Values(PrecedenceCase{"", "", "/opt/tuvrak", true, nullptr},
                      PrecedenceCase{"IMAGE_PATH=/srv/pics\nSCREENSHOT=NO\n", "", "/srv/pics", false, nullptr},
                      PrecedenceCase{"", "IMAGE_PATH=/home/me/shots\n", "/home/me/shots", true, nullptr},
                      PrecedenceCase{"IMAGE_PATH=/srv/pics\nSCREENSHOT=NO\n", "image_path = /home/me/shots\n",
                                     "/home/me/shots", false,
                                     nullptr},  // the user's key wins, the system's other key stays
                      PrecedenceCase{"SCREENSHOT=NO\n", "SCREENSHOT=YES\n", "/opt/tuvrak", true, nullptr},
                      PrecedenceCase{"SESSION_PATH=passes\n", "IMAGE_PATH=shots\n",
                                     "/home/me/.config/tuvrak-decoder/shots", true,
                                     "/opt/tuvrak/passes"},  // relative to the folder of the file that names it
                      PrecedenceCase{"SESSION_PATH=/srv/passes\n", "# SESSION_PATH=/home/me/passes\nIMAGE_PATH /x\n",
                                     "/opt/tuvrak", true, "/srv/passes"}));  // what the user's file does not set stays

TEST(SettingsFile, UsersConfIniIsReadAfterTheProgramsFromTheUsersConfigurationFolder)
{
    // Test mode points QStandardPaths at test locations, so the user's real configuration is left
    // alone.
    QStandardPaths::setTestModeEnabled(true);
    const QString userFolder = userConfigFolder();
    // Named after the window program, whichever program reads it (here the test program).
    EXPECT_EQ(userFolder,
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                  + QStringLiteral("/tuvrak-decoder"));
    ASSERT_TRUE(QDir().mkpath(userFolder));
    QTemporaryDir installFolder;
    const auto put = [](const QString& path, const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    put(installFolder.filePath(QStringLiteral("conf.ini")), "SCREENSHOT=NO\nIMAGE_PATH=/srv/pics\n");
    put(QDir(userFolder).filePath(QStringLiteral("conf.ini")), "IMAGE_PATH=shots\n");

    // The program folder's file, then the one in /etc, then the user's; the /etc entry is listed
    // even though it need not exist.
    EXPECT_EQ(
        settingsFiles(installFolder.path()),
        (QStringList{installFolder.filePath(QStringLiteral("conf.ini")), QStringLiteral("/etc/tuvrak-decoder/conf.ini"),
                     QDir(userFolder).filePath(QStringLiteral("conf.ini"))}));
    const Settings settings = readProgramSettings(installFolder.path());
    // The user file is removed and test mode turned off before the checks, so a failing check does
    // not leave them behind.
    QFile::remove(QDir(userFolder).filePath(QStringLiteral("conf.ini")));
    QStandardPaths::setTestModeEnabled(false);
    // The user's relative path resolves against the user's folder, while SCREENSHOT=NO from the
    // program's file still holds.
    EXPECT_EQ(settings.imageFolder, QDir(userFolder).filePath(QStringLiteral("shots")));
    EXPECT_FALSE(settings.screenshotButtonVisible);
}

// A program folder nobody may write to (an installed /usr/bin): pictures go to the user's folder.
TEST(SettingsFile, ImagesGoToThePicturesFolderWhenTheProgramsFolderIsNotWritable)
{
    // /proc/1 is a folder an ordinary user cannot write to.
    const QString readOnly = QStringLiteral("/proc/1");
    ASSERT_FALSE(QFileInfo(readOnly).isWritable());
    EXPECT_EQ(defaultSettings(readOnly).imageFolder,
              QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    QTemporaryDir writable;
    EXPECT_EQ(defaultSettings(writable.path()).imageFolder, writable.path());
    QByteArray ini("IMAGE_PATH=/srv/pics\n");
    QBuffer file(&ini);
    file.open(QIODevice::ReadOnly);
    // An explicit IMAGE_PATH applies even when the program folder is not writable.
    EXPECT_EQ(readSettings(file, readOnly).imageFolder, QStringLiteral("/srv/pics"));
}

TEST(SettingsFile, HugeAndRandomContentStillReadsItsSettings)
{
    // 10 MiB of random bytes from the fixed seed 7, so every run reads the same content.
    QByteArray noise(10 * 1024 * 1024, '\0');
    QRandomGenerator random(7);
    for (char& byte : noise)
        byte = static_cast<char>(random.bounded(256));
    // An over-long line is skipped whole: its tail must not be read as a setting.
    const QByteArray longLine = QByteArray(20000, 'x') + "SCREENSHOT=YES\n";
    // If the long line's tail were read, the flag would be true; the check of /after shows reading
    // goes on past the noise.
    const Settings settings = read("SCREENSHOT=NO\n" + longLine + noise + "\nIMAGE_PATH=/after\n");
    EXPECT_EQ(settings.imageFolder, QStringLiteral("/after"));
    EXPECT_FALSE(settings.screenshotButtonVisible);
}
}  // namespace
