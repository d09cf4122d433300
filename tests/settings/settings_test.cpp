#include "qt_printers.h"

#include "settings/settings.h"

#include <QBuffer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
const QString programFolder = QStringLiteral("/opt/tuvrak");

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

void PrintTo(const SettingsCase& row, std::ostream* out)
{
    *out << '"' << row.content << '"';
}

class SettingsLines : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsLines, ApplyAsDecided)
{
    const Settings settings = read(GetParam().content);
    EXPECT_EQ(settings.imageFolder, QString::fromUtf8(GetParam().imageFolder));
    EXPECT_EQ(settings.screenshotButtonVisible, GetParam().buttonVisible);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLines,
    ::testing::Values(
        SettingsCase{"", "/opt/tuvrak", true},
        SettingsCase{"SCREENSHOT=yes\n", "/opt/tuvrak", true},
        SettingsCase{"screenshot = No\n", "/opt/tuvrak", false},
        SettingsCase{"SCREENSHOT=\n", "/opt/tuvrak", false},
        SettingsCase{"SCREENSHOT=\tYES\n", "/opt/tuvrak", false},  // only spaces are trimmed
        SettingsCase{"SCREENSHOT=NO\nSCREENSHOT=YES", "/opt/tuvrak", true},  // last line wins, no final line end
        SettingsCase{"image_path = /Sat/Pictures/ \n", "/Sat/Pictures", true},  // value keeps its case
        SettingsCase{"IMAGE_PATH=/pics\n", "/pics", true},
        SettingsCase{"IMAGE_PATH=pics\n", "/opt/tuvrak/pics", true},  // relative to the program's folder
        SettingsCase{"IMAGE_PATH=/a=b\n", "/a=b", true},               // split at the first "="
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
    EXPECT_EQ(read("SESSION_PATH=/srv/Passes/\n").sessionFolder, QStringLiteral("/srv/Passes"));
    EXPECT_EQ(read("session_path = passes\n").sessionFolder, QStringLiteral("/opt/tuvrak/passes"));
    EXPECT_TRUE(read("").sessionFolder.endsWith(QStringLiteral("/sessions")));
    EXPECT_EQ(read("SESSION_PATH=/x\n").imageFolder, programFolder);
}

TEST(SettingsFile, ArchiveStationAndPassGap)
{
    const Settings defaults = read("");
    EXPECT_TRUE(defaults.archive.endsWith(QStringLiteral("/archive.sqlite")));
    EXPECT_EQ(QFileInfo(defaults.archive).path(), QFileInfo(defaults.sessionFolder).path());
    EXPECT_EQ(defaults.station, QStringLiteral("local"));
    EXPECT_EQ(defaults.passGapMinutes, 10);
    EXPECT_EQ(read("ARCHIVE=db/tlm.sqlite\n").archive, QStringLiteral("/opt/tuvrak/db/tlm.sqlite"));
    EXPECT_EQ(read("archive = postgresql://tlm@db.example.org:5432/tuvrak\n").archive,
              QStringLiteral("postgresql://tlm@db.example.org:5432/tuvrak"));
    const Settings station = read("STATION = OK1TVR\nLOCATOR=JN79\nPASS_GAP=25\n");
    EXPECT_EQ(station.station, QStringLiteral("OK1TVR"));
    EXPECT_EQ(station.locator, QStringLiteral("JN79"));
    EXPECT_EQ(station.passGapMinutes, 25);
    for (const char* gap : {"PASS_GAP=0\n", "PASS_GAP=-3\n", "PASS_GAP=soon\n"})
        EXPECT_EQ(read(gap).passGapMinutes, 10) << gap;
    EXPECT_EQ(read("STATION=\n").station, QStringLiteral("local"));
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

TEST(SettingsFile, HugeAndRandomContentStillReadsItsSettings)
{
    QByteArray noise(10 * 1024 * 1024, '\0');
    QRandomGenerator random(7);
    for (char& byte : noise)
        byte = static_cast<char>(random.bounded(256));
    // An over-long line is skipped whole: its tail must not be read as a setting.
    const QByteArray longLine = QByteArray(20000, 'x') + "SCREENSHOT=YES\n";
    const Settings settings = read("SCREENSHOT=NO\n" + longLine + noise + "\nIMAGE_PATH=/after\n");
    EXPECT_EQ(settings.imageFolder, QStringLiteral("/after"));
    EXPECT_FALSE(settings.screenshotButtonVisible);
}
}  // namespace
