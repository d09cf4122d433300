/*
 * Exercises the export, screenshot and settings commands of the main window. The fixture swaps the
 * converter launcher for a fake that records each argument list and answers a set result, and
 * points the image folder at a fresh folder inside the test's temporary folder. Exports are
 * checked through the files they write, beside the log or in a chosen place, and through the
 * status line. The screenshot test compares the saved picture pixel by pixel with a grab of the
 * client area.
 */
#include "window_fixture.h"

#include "output/converter_launcher.h"
#include "settings/settings.h"
#include "window/status_panel.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

using namespace tuvrak;

namespace {
// Records each argument list it is asked to start with and reports startable, so a test can make
// the start fail.
class FakeLauncher : public ConverterLauncher {
public:
    bool start(const QStringList& arguments) override
    {
        started.append(arguments);
        return startable;
    }
    bool startable = true;
    QList<QStringList> started;
};

// Returns an empty string when the file cannot be opened, so a missing file compares like an empty
// one.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class OutputCommands : public WindowFixture {
protected:
    // The window takes ownership of the fake, and the fixture keeps a raw pointer to read what was
    // started.
    OutputCommands()
    {
        auto fake = std::make_unique<FakeLauncher>();
        launcher = fake.get();
        window.setConverterLauncher(std::move(fake));
        images = dir.filePath(QStringLiteral("images"));
        QDir().mkpath(images);
        window.applySettings({images, true});
    }

    QString images;
    FakeLauncher* launcher = nullptr;
};

TEST_F(OutputCommands, BeforeAnyLoadEveryCommandSaysNoInputFile)
{
    // Clearing the status line before each command shows that each of the three sets the message
    // itself; nothing may reach the image folder or the launcher.
    const std::function<void()> commands[] = {[&] { trigger("writeCsvAction"); }, [&] { trigger("writeTlmAction"); },
                                              [&] { screenshotButton()->click(); }};
    for (const auto& command : commands) {
        window.setStatusLine(QString());
        command();
        EXPECT_EQ(window.statusLine(), QStringLiteral("no input file"));
    }
    EXPECT_TRUE(QDir(images).isEmpty());
    EXPECT_TRUE(launcher->started.isEmpty());
}

TEST_F(OutputCommands, ExportsWriteBesideTheLogFromTheTableAndTheValueBoxes)
{
    const QString log = writeLog("pass.kss", telemetryLog(3));
    open({log});

    trigger("writeCsvAction");
    const QString csv = dir.filePath("pass.csv");
    EXPECT_EQ(window.statusLine(), csv + " has been written");
    // Rows end in CRLF, so a header and three records give 4 line ends.
    EXPECT_EQ(readAll(csv).count(QStringLiteral("\r\n")), 4) << "header and three records";

    trigger("writeTlmAction");
    const QString tlm = dir.filePath("pass.tlm");
    EXPECT_EQ(window.statusLine(), tlm + " has been written");
    const QStringList rows = readAll(tlm).split(QStringLiteral("\r\n"));
    ASSERT_GE(rows.size(), 7);
    const QString voltage = valueBox(VoltageChannel)->text();
    // Row 4 of the TLM file lists the voltage: the caption padded to 32 columns, then the value
    // box's text and the unit, each padded to 10.
    EXPECT_EQ(rows[4],
              QStringLiteral("Batt bus voltage ").leftJustified(32) + voltage.leftJustified(10)
                  + QStringLiteral("V").leftJustified(10));
    EXPECT_TRUE(chooser->proposedPaths.isEmpty()) << "written beside the log: nothing to ask";
}

// A log on a read-only share: the user chooses another place, starting in the documents folder.
TEST_F(OutputCommands, AnExportThatCannotBeWrittenBesideTheLogAsksWhereToSave)
{
    open({writeLog("pass.kss", telemetryLog(3))});
    // A folder named like each export blocks the file beside the log. The CSV dialog proposes the
    // export's name in the documents folder and is answered with a path elsewhere; for the TLM
    // dialog the queue is empty, so it is cancelled.
    for (const char* name : {"pass.csv", "pass.tlm"})
        QDir().mkdir(dir.filePath(name));  // the place beside the log takes no file
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere/copy.csv"));
    QDir().mkdir(dir.filePath(QStringLiteral("elsewhere")));
    chooser->answers = {{FileChoice::Chosen, {elsewhere}}};

    trigger("writeCsvAction");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(chooser->proposedPaths, QStringList{QDir(documents).filePath(QStringLiteral("pass.csv"))});
    EXPECT_EQ(window.statusLine(), elsewhere + " has been written");
    EXPECT_EQ(readAll(elsewhere).count(QStringLiteral("\r\n")), 4);

    trigger("writeTlmAction");  // the dialog is cancelled: the failure beside the log is shown
    EXPECT_EQ(chooser->proposedPaths.size(), 2);
    EXPECT_TRUE(window.statusLine().startsWith(dir.filePath("pass.tlm") + " could not be written: "))
        << window.statusLine().toStdString();
}

TEST_F(OutputCommands, AFailedExportSaysSoAndNeverHasBeenWritten)
{
    open({writeLog("pass.kss", telemetryLog(2))});
    const QString csv = dir.filePath("pass.csv");
    // A folder at the export's path makes the write fail.
    QDir().mkdir(csv);

    trigger("writeCsvAction");

    EXPECT_TRUE(window.statusLine().startsWith(csv + " could not be written: ")) << window.statusLine().toStdString();
}

TEST_F(OutputCommands, ScreenshotSavesTheClientAreaWithoutTheButtonsAndStartsTheConverter)
{
    const QString log = writeLog("tuvrak-pass.kss", telemetryLog(4));
    open({log});
    QWidget* client = window.centralWidget();
    // Grabbed before the click, so the picture can be compared with the window as it was shown.
    const QImage onScreen = client->grab().toImage();

    screenshotButton()->click();

    // From the log tuvrak-pass.kss the picture is expected as pass.bmp in the image folder,
    // converted to pass.png by the launcher with the window background passed along.
    const QString bmp = QDir(images).filePath("pass.bmp");
    EXPECT_EQ(window.statusLine(), QDir(images).filePath("pass.png") + " converted and saved");
    ASSERT_EQ(launcher->started.size(), 1);
    EXPECT_EQ(launcher->started[0], converterArguments(bmp, qRgb(240, 240, 240)))
        << "the window background is transparent";
    EXPECT_EQ(window.session().currentLogPath(), log);
    EXPECT_FALSE(screenshotButton()->isHidden());
    EXPECT_FALSE(barModeCheck()->isHidden());

    const QImage picture(bmp);
    ASSERT_EQ(picture.size(), QSize(706, 458));
    // The picture is the window as shown, except where "S" and "B" stand.
    const QRect buttons[] = {screenshotButton()->geometry(),
                             QRect(barModeCheck()->mapTo(client, QPoint()), barModeCheck()->size())};
    int differentOutside = 0;
    int differentInside[2] = {};
    // Only the picture's own area is compared, at the same coordinates as the grab. The S geometry
    // is used in its parent's coordinates, while B's position is mapped into the client's. Every
    // differing pixel must lie inside S or B, and each of the two must differ somewhere.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) == onScreen.pixel(x, y))
                continue;
            bool inside = false;
            for (int b = 0; b < 2; ++b) {
                if (buttons[b].contains(x, y)) {
                    ++differentInside[b];
                    inside = true;
                }
            }
            differentOutside += inside ? 0 : 1;
        }
    }
    EXPECT_EQ(differentOutside, 0);
    EXPECT_GT(differentInside[0], 0) << "S is not in the picture";
    EXPECT_GT(differentInside[1], 0) << "B is not in the picture";
    EXPECT_EQ(QColor(picture.pixel(screenshotButton()->geometry().center())), QColor(240, 240, 240));
}

TEST_F(OutputCommands, ScreenshotFailuresReachTheUser)
{
    open({writeLog("pass.kss", telemetryLog(2))});

    // A missing folder: nothing saved, nothing converted, the buttons come back.
    window.applySettings({dir.filePath("missing"), true});
    // A folder that does not exist fails the save before the launcher is asked.
    screenshotButton()->click();
    EXPECT_TRUE(window.statusLine().contains(" could not be written: ")) << window.statusLine().toStdString();
    EXPECT_FALSE(screenshotButton()->isHidden());
    EXPECT_FALSE(barModeCheck()->isHidden());
    EXPECT_TRUE(launcher->started.isEmpty());

    // The converter cannot be started: the BMP stays and the message box says so.
    window.applySettings({images, true});
    // With the launcher refusing to start, the BMP is kept, the status line reports it saved and
    // one message box names the converter.
    launcher->startable = false;
    screenshotButton()->click();
    const QString bmp = QDir(images).filePath("pass.bmp");
    EXPECT_EQ(window.statusLine(), bmp + " saved");
    EXPECT_TRUE(QFile::exists(bmp));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("nconvert.exe not found"));
    EXPECT_EQ(messages->shown[0].icon, MessageBox::Information);
}

TEST_F(OutputCommands, ScreenshotNeverReplacesTheLog)
{
    const QByteArray bytes = telemetryLog(2);
    const QString log = writeLog("pass.bmp", bytes);
    open({log});
    // With the image folder set to the log's folder, the picture's path pass.bmp is the log
    // itself; the command refuses and the log keeps its size.
    window.applySettings({dir.path(), true});

    screenshotButton()->click();

    EXPECT_EQ(window.statusLine(), log + " is the log file itself and is not replaced");
    EXPECT_EQ(readAll(log).toLatin1().size(), bytes.size());
    EXPECT_TRUE(launcher->started.isEmpty());
}

using WindowSettings = WindowFixture;

TEST_F(WindowSettings, ConfIniSetsTheImageFolderAndHidesS)
{
    EXPECT_FALSE(screenshotButton()->isHidden()) << "no conf.ini beside the tests: S is shown";

    // The text holds a comment line, a key with spaces around '=' and a lower-case key set to NO;
    // it is read from memory through a QBuffer.
    QByteArray ini("# pictures\r\nIMAGE_PATH = /srv/Pictures\r\nscreenshot=NO\r\n");
    QBuffer file(&ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    window.applySettings(readSettings(file, QStringLiteral("/opt/tuvrak")));

    EXPECT_EQ(window.imageFolder(), QStringLiteral("/srv/Pictures"));
    EXPECT_TRUE(screenshotButton()->isHidden());
}
}  // namespace
