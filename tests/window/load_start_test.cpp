#include "window_fixture.h"

#include "window/chart_widget.h"
#include "window/program_start.h"

#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <functional>

using namespace tuvrak;

namespace {
using LoadStart = WindowFixture;

TEST_F(LoadStart, CommandLineLogsLoadAsOneOpenAfterTheWindowIsShown)
{
    const QString b = writeLog("b.kss", telemetryLog(2, 20));
    const QString a = writeLog("A.kss", telemetryLog(3, 10));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    startProgram(window, {QStringLiteral("tuvrak-decoder"), QStringLiteral("b.kss"), a});
    QDir::setCurrent(previous);

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.session().table().recordCount(), 0) << "the load waits for the event loop";
    waitForLoad();

    EXPECT_EQ(window.selectedLogs(), QStringList({a, b}));
    EXPECT_EQ(window.session().currentLogPath(), b);
    ASSERT_EQ(window.session().table().recordCount(), 5);
    EXPECT_EQ(window.session().table().value(1, CounterChannel), 10);
    EXPECT_EQ(positionBox()->text(), QStringLiteral("#1 / 5"));
    EXPECT_EQ(window.statusLine(), b);
}

TEST_F(LoadStart, WithoutLogsNothingLoads)
{
    startProgram(window, {QStringLiteral("tuvrak-decoder")});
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

    EXPECT_FALSE(drop(window, {QUrl(QStringLiteral("https://example.org/a.kss"))}));
    EXPECT_TRUE(drop(window, {QUrl::fromLocalFile(b), QUrl(QStringLiteral("https://example.org/c.kss")),
                              QUrl::fromLocalFile(a)}));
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

class CancelLoad : public WindowFixture, public ::testing::WithParamInterface<CancelBy> {};

// A log long enough to be decoded across several slices; the first turn with records waits until
// the next one reports progress, then the load is cancelled there.
TEST_P(CancelLoad, KeepsTheDecodedRecordsAndLoadsNoFurtherFile)
{
    constexpr int Records = 200'000;
    const QString first = writeLog("a.kss", telemetryLog(1).repeated(Records));
    const QString second = writeLog("b.kss", telemetryLog(5));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QString progressText;
    bool cancelShown = false;
    bool waited = false;
    QTimer pumpWatch;
    pumpWatch.setInterval(0);
    QObject::connect(&pumpWatch, &QTimer::timeout, [&] {
        if (window.session().table().recordCount() == 0 || !progressText.isEmpty())
            return;
        if (!window.statusLine().endsWith(QStringLiteral("decoded"))) {
            if (!std::exchange(waited, true))
                QThread::msleep(300);
            return;
        }
        progressText = window.statusLine();
        cancelShown = action("cancelLoadAction")->isVisible() && action("cancelLoadAction")->isEnabled();
        if (GetParam() == CancelBy::Menu)
            action("cancelLoadAction")->trigger();
        else
            QTest::keyClick(&window, Qt::Key_Escape);
    });
    pumpWatch.start();
    open({second, first});
    pumpWatch.stop();

    const QRegularExpression progress(QRegularExpression::escape(first) + QStringLiteral(": (\\d+) % decoded"));
    const QRegularExpressionMatch match = progress.match(progressText);
    ASSERT_TRUE(match.hasMatch()) << progressText.toStdString();
    EXPECT_GT(match.captured(1).toInt(), 0);
    EXPECT_LT(match.captured(1).toInt(), 100);
    EXPECT_TRUE(cancelShown);

    const int kept = window.session().table().recordCount();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, Records);
    EXPECT_EQ(window.session().currentLogPath(), first);
    EXPECT_EQ(window.statusLine(), QStringLiteral("%1: load cancelled after %2 records").arg(first).arg(kept));
    // The file was done: navigator, position and chart show the records kept.
    EXPECT_EQ(positionBox()->text(), QStringLiteral("#1 / %1").arg(kept));
    EXPECT_EQ(recordNavigator()->maximum(), kept);
    EXPECT_EQ(chart()->rowCount(), kept);
    EXPECT_FALSE(action("cancelLoadAction")->isVisible());
    EXPECT_FALSE(window.isLoading());
}

INSTANTIATE_TEST_SUITE_P(MenuOrEscape, CancelLoad, ::testing::Values(CancelBy::Menu, CancelBy::EscapeKey));

TEST_F(LoadStart, CancelIsOnlyOfferedWhileALoadRuns)
{
    EXPECT_FALSE(action("cancelLoadAction")->isVisible());
    EXPECT_EQ(action("cancelLoadAction")->text(), QStringLiteral("Cancel load"));
    trigger("cancelLoadAction");
    open({writeLog("a.kss", telemetryLog(3))});
    EXPECT_EQ(window.session().table().recordCount(), 3) << "a cancel before the load does not stop it";
    EXPECT_EQ(window.statusLine(), window.session().currentLogPath());
}
}  // namespace
