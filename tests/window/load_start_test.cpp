/*
 * Tests of how logs get into the main window: from the command line after the window is shown, by
 * dropping files, and by an Open that is cancelled partway. Several files load as one open. The
 * selection lists A.kss before b.kss whatever order they came in, and the last file loaded is
 * current. Drops during a load are refused. A cancel keeps the records already decoded, updates
 * the navigator and chart for them, and loads no further file.
 */
#include "window_fixture.h"

#include "gated_log_source.h"
#include "live_wait.h"
#include "station/station_texts.h"
#include "window/chart_widget.h"
#include "window/program_start.h"
#include "window/window_texts.h"

#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace tuvrak;

namespace {
using LoadStart = WindowFixture;

TEST_F(LoadStart, CommandLineLogsLoadAsOneOpenAfterTheWindowIsShown)
{
    // Each file gets its own second telemetryLog argument so records can be told apart; record 1
    // has counter 10, from A.kss.
    const QString b = writeLog("b.kss", telemetryLog(2, 20));
    const QString a = writeLog("A.kss", telemetryLog(3, 10));
    const QString previous = QDir::currentPath();
    // b.kss is passed as a relative path, so the current folder is the test's folder while
    // startProgram runs and is restored afterwards.
    QDir::setCurrent(dir.path());
    startProgram(window, {QStringLiteral("tuvrak-decoder"), QStringLiteral("b.kss"), a});
    QDir::setCurrent(previous);

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.session().table().recordCount(), 0) << "the load waits for the event loop";
    waitForLoad();

    EXPECT_EQ(window.selectedLogs(), QStringList({a, b}));
    // b.kss is loaded last, so it is current and its path is the whole status line.
    EXPECT_EQ(window.session().currentLogPath(), b);
    ASSERT_EQ(window.session().table().recordCount(), 5);
    EXPECT_EQ(window.session().table().value(1, CounterChannel), 10);
    EXPECT_EQ(positionBox()->text(), QStringLiteral("#1 / 5"));
    EXPECT_EQ(window.statusLine(), b);
}

TEST_F(LoadStart, WithoutLogsNothingLoads)
{
    startProgram(window, {QStringLiteral("tuvrak-decoder")});
    // Runs any load that startProgram might have deferred, so the checks below see that nothing
    // was loaded.
    QCoreApplication::processEvents();

    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.selectedLogs().isEmpty());
    EXPECT_FALSE(recordNavigator()->isEnabled());
    EXPECT_EQ(window.statusLine(), QString());
}

// Drags the URLs onto the window and drops them there; true when the window took the drop.
bool drop(MainWindow& window, const QList<QUrl>& urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at(300, 200);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    // A refused enter ends the drag, so no drop event follows, as with a real drag.
    if (!enter.isAccepted())
        return false;
    QDropEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
    return event.isAccepted();
}

TEST_F(LoadStart, DroppedFilesLoadAsOneOpen)
{
    const QString b = writeLog("b.kss", telemetryLog(2, 20));
    const QString a = writeLog("a.kss", telemetryLog(3, 10));

    // A drop of only non-local URLs is refused. A mix is taken, and only its local files load.
    EXPECT_FALSE(drop(window, {QUrl(QStringLiteral("https://example.org/a.kss"))}));
    EXPECT_TRUE(drop(
        window, {QUrl::fromLocalFile(b), QUrl(QStringLiteral("https://example.org/c.kss")), QUrl::fromLocalFile(a)}));
    waitForLoad();

    EXPECT_EQ(window.selectedLogs(), QStringList({a, b}));
    EXPECT_EQ(window.session().currentLogPath(), b);
    EXPECT_EQ(window.session().table().recordCount(), 5);
}

TEST_F(LoadStart, ADropDuringALoadIsRefused)
{
    const QString other = writeLog("other.kss", telemetryLog(9));
    bool accepted = true;
    QString status;
    // The zero timer fires on the first pass of the event loop, which the test expects to happen
    // while the load started by open() still runs.
    QTimer::singleShot(0, &window, [&] {
        accepted = drop(window, {QUrl::fromLocalFile(other)});
        status = window.statusLine();
    });
    open({writeLog("a.kss", telemetryLog(3))});
    QCoreApplication::processEvents();

    EXPECT_FALSE(accepted);
    EXPECT_EQ(status, QStringLiteral("a load is running: the dropped files were not opened"));
    EXPECT_EQ(window.session().table().recordCount(), 3);
    EXPECT_EQ(window.selectedLogs().size(), 1);
}

enum class CancelBy { Menu, EscapeKey };

class CancelLoad : public WindowFixture, public ::testing::WithParamInterface<CancelBy> { };

// The first log is handed out in parts on a clock of the test's, so the load is still running,
// with its progress said, when it is cancelled.
TEST_P(CancelLoad, KeepsTheDecodedRecordsAndLoadsNoFurtherFile)
{
    // The first file is Records copies of one record, handed to the reader only as the test
    // releases bytes.
    constexpr int Records = 100;
    const qsizetype recordBytes = telemetryLog(1).size();
    const QString first = dir.filePath(QStringLiteral("a.kss"));
    const QString second = writeLog("b.kss", telemetryLog(5));
    auto sources = std::make_unique<GatingSources>(first, telemetryLog(1).repeated(Records));
    GatingSources* gate = sources.get();
    window.setSourceFactory(std::move(sources));
    qint64 nowMs = 0;
    // The session clock is the test's nowMs, so time passes for the load only when the test
    // advances it.
    window.setSessionClock([&nowMs] { return nowMs; });
    window.show();
    window.activateWindow();
    // The window is shown and made active so the Escape case reaches it as a user's key press
    // would.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // second and first are chosen in that order; the wait below holds until first is current and
    // its gated source exists.
    chooser->answers.push_back({FileChoice::Chosen, {second, first}});
    trigger("openAction");
    ASSERT_TRUE(waitUntil([&] { return gate->gated && window.session().currentLogPath() == first; }));
    gate->gated->release(40 * recordBytes);
    ASSERT_TRUE(waitUntil([&] { return window.session().table().recordCount() == 40; }));
    // At time 0, forty records bring no progress text, and the status line is just the path.
    EXPECT_EQ(window.statusLine(), first) << "progress is said a quarter second after the load began";
    // After 250 ms on the test clock, the next twenty records bring the progress text with the
    // count 60.
    nowMs += 250;
    gate->gated->release(20 * recordBytes);
    ASSERT_TRUE(waitUntil([&] { return window.session().table().recordCount() == 60; }));
    EXPECT_EQ(window.statusLine(), stationtexts::loadProgress(first, 60));
    EXPECT_TRUE(action("cancelLoadAction")->isVisible());
    EXPECT_TRUE(action("cancelLoadAction")->isEnabled());

    if (GetParam() == CancelBy::Menu)
        trigger("cancelLoadAction");
    else
        QTest::keyClick(&window, Qt::Key_Escape);
    waitForLoad();

    // Cancel keeps the 60 decoded records and loads nothing of b.kss.
    EXPECT_EQ(window.session().table().recordCount(), 60);
    EXPECT_EQ(window.session().currentLogPath(), first);
    EXPECT_EQ(window.statusLine(), stationtexts::loadCancelled(first, 60));
    // The file was done: navigator, position and chart show the records kept.
    EXPECT_EQ(positionBox()->text(), QStringLiteral("#1 / 60"));
    EXPECT_EQ(recordNavigator()->maximum(), 60);
    EXPECT_EQ(chart()->rowCount(), 60);
    EXPECT_FALSE(action("cancelLoadAction")->isVisible());
    EXPECT_FALSE(window.isLoading());
}

INSTANTIATE_TEST_SUITE_P(MenuOrEscape, CancelLoad, ::testing::Values(CancelBy::Menu, CancelBy::EscapeKey));

TEST_F(LoadStart, CancelIsOnlyOfferedWhileALoadRuns)
{
    EXPECT_FALSE(action("cancelLoadAction")->isVisible());
    EXPECT_EQ(action("cancelLoadAction")->text(), QStringLiteral("Cancel load"));
    // A cancel with no load running has no effect, and the next load runs to its end.
    trigger("cancelLoadAction");
    open({writeLog("a.kss", telemetryLog(3))});
    EXPECT_EQ(window.session().table().recordCount(), 3) << "a cancel before the load does not stop it";
    EXPECT_EQ(window.statusLine(), window.session().currentLogPath());
}
}  // namespace
