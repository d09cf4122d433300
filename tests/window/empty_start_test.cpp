/*
 * Tests the hint shown before any log is open and the "Open sample pass" action. The fixture
 * points the XDG data folders at a folder that does not exist and sets the program folder to
 * dir/bin. Only a sample copied under dir/share/tuvrak-decoder/samples can then be found. One test
 * opens that first sample pass, another expects a status line naming the searched folder when
 * there is none.
 */
#include "window_fixture.h"

#include "window/empty_start.h"
#include "window/window_texts.h"

#include <QDir>
#include <QFile>
#include <QMenu>

using namespace tuvrak;

namespace {

class EmptyStartTest : public WindowFixture {
protected:
    EmptyStartTest()
    {
        // No samples of the machine's own data folders: only those the test installs count.
        qputenv("XDG_DATA_DIRS", dir.filePath(QStringLiteral("nowhere")).toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("nowhere")).toUtf8());
        // The samples are looked for in dir/share/tuvrak-decoder/samples, a sibling of this
        // dir/bin.
        start()->setProgramFolder(dir.filePath(QStringLiteral("bin")));
    }
    ~EmptyStartTest() override
    {
        qunsetenv("XDG_DATA_DIRS");
        qunsetenv("XDG_DATA_HOME");
    }

    // The EmptyStart is looked up on each call; it is found as a child of the window, not held in
    // a member.
    EmptyStart* start() const { return window.findChild<EmptyStart*>(); }
    QLabel* hint() const { return child<QLabel>(QStringLiteral("howToBegin")); }
    // Copies one real sample log into the samples folder and returns its new path, which is what
    // the window is expected to open.
    QString installSample()
    {
        const QString folder = dir.filePath(QStringLiteral("share/tuvrak-decoder/samples/north"));
        QDir().mkpath(folder);
        QString pass = folder + QStringLiteral("/2015-08-19_0948.kss");
        EXPECT_TRUE(QFile::copy(QStringLiteral(TUVRAK_SAMPLES_DIR "/north/2015-08-19_0948.kss"), pass));
        return pass;
    }
};

TEST_F(EmptyStartTest, SaysHowToBeginUntilALogIsOpened)
{
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(start()->hintShown());
    EXPECT_EQ(hint()->text(), windowtext::howToBegin());
    // The hint is a child of the chart, so it lies over the empty plot.
    EXPECT_EQ(hint()->parentWidget(), chart());
    EXPECT_EQ(action("openSampleAction")->text(), QStringLiteral("Open sample pass"));
    EXPECT_TRUE(child<QMenu>(QStringLiteral("fileMenu"))->actions().contains(action("openSampleAction")));

    // Opening any log hides the hint.
    open({writeLog(QStringLiteral("a.kss"), telemetryLog(3))});
    EXPECT_FALSE(start()->hintShown());
}

TEST_F(EmptyStartTest, OpensTheFirstSamplePassInstalledBesideTheProgram)
{
    const QString pass = installSample();
    trigger("openSampleAction");
    waitForLoad();

    // Only the installed sample is opened.
    EXPECT_EQ(window.selectedLogs(), QStringList{pass});
    EXPECT_GT(window.session().table().recordCount(), 0);
    EXPECT_FALSE(start()->hintShown());
}

TEST_F(EmptyStartTest, SaysWhereNoSamplePassWasFound)
{
    trigger("openSampleAction");
    waitForLoad();

    // The expected folder is built with native separators, as the status line shows it.
    const QString where = QDir::toNativeSeparators(dir.filePath(QStringLiteral("share/tuvrak-decoder/samples")));
    EXPECT_EQ(window.statusLine(), windowtext::noSamplePass(where));
    EXPECT_TRUE(window.selectedLogs().isEmpty());
    // When nothing is found the hint stays.
    EXPECT_TRUE(start()->hintShown());
}

}  // namespace
