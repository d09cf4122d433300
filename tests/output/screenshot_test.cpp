/*
 * Tests the screenshot steps from naming to conversion: screenshotImagePath derives the BMP's path
 * from the log and a folder, screenshotArea sizes the captured region, and saveScreenshot writes
 * the BMP and hands the converter's arguments to a ConverterLauncher. RecordingLauncher records
 * those arguments and answers start as told, so saving is checked without a process.
 * ProcessConverterLauncher is then tested on its own with the real converter.
 */
#include "live_wait.h"
#include "output/output_texts.h"
#include "output/process_converter_launcher.h"
#include "output/screenshot_area.h"
#include "output/screenshot_naming.h"
#include "output/screenshot_save.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
TEST(ScreenshotNaming, NameComesFromTheLogsFileName)
{
    const struct {
        const char* log;
        const char* folder;
        const char* image;
    } cases[] = {
        {"/logs/tuvrak-pass.kss", "/pics", "/pics/pass.bmp"},
        {"/logs/tuvrak-pass.kss", "/pics/", "/pics/pass.bmp"},
        {"/logs/pass.txt", "/pics", "/pics/pass.bmp"},
        {"/logs/pass", "/pics", "/pics/pass.bmp"},
        {"/logs/tuvrak-a-tuvrak-b.kss", "/pics", "/pics/a-b.bmp"},
        {"/logs/Tuvrak-pass.kss", "/pics", "/pics/Tuvrak-pass.bmp"},
        {"/tuvrak-logs/kss.kss", "/kss-pics", "/kss-pics/kss.bmp"},  // folders are never changed
    };
    // The image takes the log's base name plus .bmp, in the given folder, and a trailing slash on
    // the folder changes nothing. tuvrak-a-tuvrak-b gives a-b, so the second "tuvrak-" goes too,
    // while a capitalised Tuvrak- stays.
    for (const auto& c : cases) {
        const ImagePathChoice choice = screenshotImagePath(QString::fromUtf8(c.log), QString::fromUtf8(c.folder));
        EXPECT_TRUE(choice.allowed()) << c.log;
        EXPECT_EQ(choice.path, QString::fromUtf8(c.image)) << c.log;
    }
}

TEST(ScreenshotNaming, RefusesBeforeAnyLoadAndInPlaceOfTheLog)
{
    // An empty log path is refused with its own text.
    EXPECT_EQ(screenshotImagePath(QString(), QStringLiteral("/pics")).refusal, QStringLiteral("no input file"));
    QTemporaryDir folder;
    // For a log named pass.bmp in the image folder, the image path would be the log's own, so the
    // call refuses and the file is left in place.
    const QString log = folder.filePath(QStringLiteral("pass.bmp"));
    QFile(log).open(QIODevice::WriteOnly);
    EXPECT_EQ(screenshotImagePath(log, folder.path()).refusal, outputtexts::isTheLogFile(log));
    EXPECT_TRUE(QFile::exists(log));
}

TEST(ScreenshotArea, IsTheClientAreaLessTheBufferBorder)
{
    // Four pixels less each way: 710 by 462 gives 706 by 458.
    EXPECT_EQ(screenshotArea(QSize(710, 462)), QRect(0, 0, 706, 458));
}

// Records the arguments of the last start call and returns the result given at construction,
// launching nothing.
class RecordingLauncher : public ConverterLauncher {
public:
    explicit RecordingLauncher(bool startable)
        : startable_(startable)
    {
    }

    bool start(const QStringList& arguments) override
    {
        started = arguments;
        return startable_;
    }

    QStringList started;

private:
    bool startable_;
};

class ScreenshotSave : public ::testing::Test {
protected:
    // The image has the size screenshotArea gives for a 710 by 462 client area, filled with the
    // background grey.
    ScreenshotSave() { image.fill(QColor(240, 240, 240)); }

    QTemporaryDir folder;
    QImage image{QSize(706, 458), QImage::Format_RGB32};
};

TEST_F(ScreenshotSave, SavesTheBmpAndStartsTheConverterOnIt)
{
    // Spaces, a semicolon and $(x) in the name must reach the launcher unchanged, inside one
    // argument.
    const QString bmp = folder.filePath(QStringLiteral("my pass;$(x).bmp"));
    RecordingLauncher launcher(true);
    const ScreenshotOutcome outcome = saveScreenshot(image, bmp, qRgb(240, 8, 16), launcher);
    EXPECT_EQ(outcome.statusText,
              folder.filePath(QStringLiteral("my pass;$(x).png")) + QStringLiteral(" converted and saved"));
    EXPECT_FALSE(outcome.converterMissing);
    // The transparent colour's red, green and blue become the three -transpcolor numbers in that
    // order (240, 8, 16), and -D and the BMP path come last.
    EXPECT_EQ(launcher.started,
              (QStringList{"-out", "png", "-transpcolor", "240", "8", "16", "-colors", "256", "-quiet", "-D", bmp}));
    const QImage saved(bmp, "BMP");
    EXPECT_EQ(saved.size(), image.size());
}

TEST_F(ScreenshotSave, MissingConverterKeepsTheBmpAndItsSavedText)
{
    const QString bmp = folder.filePath(QStringLiteral("pass.bmp"));
    RecordingLauncher launcher(false);
    const ScreenshotOutcome outcome = saveScreenshot(image, bmp, qRgb(240, 240, 240), launcher);
    // A launcher that cannot start marks the converter missing, and the status reports the BMP
    // itself as saved.
    EXPECT_TRUE(outcome.converterMissing);
    EXPECT_EQ(outcome.statusText, bmp + QStringLiteral(" saved"));
    EXPECT_TRUE(QFile::exists(bmp));
    EXPECT_EQ(outputtexts::converterMissing(), QStringLiteral("nconvert.exe not found"));
    EXPECT_EQ(outputtexts::converterMissingCaption(), QStringLiteral("Error"));
}

TEST_F(ScreenshotSave, UnwritableImageSaysSoAndStartsNothing)
{
    // The folder does not exist, so writing the BMP fails.
    const QString bmp = folder.filePath(QStringLiteral("missing/pass.bmp"));
    RecordingLauncher launcher(true);
    const ScreenshotOutcome outcome = saveScreenshot(image, bmp, qRgb(240, 240, 240), launcher);
    EXPECT_TRUE(outcome.statusText.startsWith(bmp + QStringLiteral(" could not be written: ")));
    EXPECT_FALSE(outcome.converterMissing);
    // An empty list shows start was never called.
    EXPECT_TRUE(launcher.started.isEmpty());
}

TEST(ProcessConverterLauncher, LooksBesideTheProgramThenOnThePath)
{
    QTemporaryDir programFolder;
    QTemporaryDir pathFolder;
    // Given the program's folder and a list of path folders, neither of which holds the converter
    // yet.
    ProcessConverterLauncher nowhere(programFolder.path(), {pathFolder.path()});
    EXPECT_TRUE(nowhere.locate().isEmpty());
    EXPECT_FALSE(nowhere.start({}));

    const QString onPath = pathFolder.filePath(QStringLiteral("nconvert"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(NCONVERT_PATH), onPath));
    // Found on the path while the copy there is the only one.
    EXPECT_EQ(nowhere.locate(), onPath);
    const QString beside = programFolder.filePath(QStringLiteral("nconvert"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(NCONVERT_PATH), beside));
    // Once a copy sits beside the program, it wins over the one on the path.
    EXPECT_EQ(nowhere.locate(), beside);
}

TEST(ProcessConverterLauncher, StartsTheConverterWithoutWaiting)
{
    QTemporaryDir folder;
    const QString bmp = folder.filePath(QStringLiteral("pass with spaces.bmp"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(bmp, "BMP"));
    ProcessConverterLauncher launcher(QFileInfo(QStringLiteral(NCONVERT_PATH)).path());
    // start returns while the converter may still be running, so the test waits for the BMP to
    // disappear.
    ASSERT_TRUE(launcher.start(converterArguments(bmp, qRgb(240, 240, 240))));
    const QString png = folder.filePath(QStringLiteral("pass with spaces.png"));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(bmp); })) << "the converter did not replace the BMP";
    EXPECT_FALSE(QImage(png).isNull());
}
}  // namespace
