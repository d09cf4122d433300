/*
 * Exercises the Open command from end to end: how the chosen files are ordered and decoded into
 * one table, and what a cancelled or too-large selection does. It also covers how unreadable paths
 * are reported and what the window allows or refuses while a load runs on the event loop. Each
 * test queues the chooser's answers through the fixture, triggers the action and waits for the
 * load to end before checking the session and the widgets.
 */
#include "window_fixture.h"

#include "window/chart_widget.h"
#include "window/status_panel.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

using namespace tuvrak;

namespace {
using OpenCommand = WindowFixture;

TEST_F(OpenCommand, DecodesInCaseInsensitiveOrderIntoOneTable)
{
    // b.kss holds counters 20 and 21, A.kss holds 10 to 12. Sorted without regard to case, the
    // selection becomes A, b, b: rows 1 to 3 hold 10 to 12, rows 4 and 5 hold 20 and 21, and the
    // repeated b refills rows 6 and 7 from 20. Rows count from 1, and the last file decoded
    // becomes the current log.
    const QString lower = writeLog("b.kss", telemetryLog(2, 20));
    const QString upper = writeLog("A.kss", telemetryLog(3, 10));
    open({lower, upper, lower});

    EXPECT_EQ(window.selectedLogs(), QStringList({upper, lower, lower}));
    EXPECT_EQ(window.session().currentLogPath(), lower);
    const RecordTable& table = window.session().table();
    ASSERT_EQ(table.recordCount(), 7);
    EXPECT_EQ(table.value(1, CounterChannel), 10);
    EXPECT_EQ(table.value(4, CounterChannel), 20);
    EXPECT_EQ(table.value(6, CounterChannel), 20);
    EXPECT_EQ(positionBox()->text(), QStringLiteral("#1 / 7"));
}

TEST_F(OpenCommand, CancelDecodesThePreviousSelectionAgain)
{
    open({writeLog("b.kss", telemetryLog(2)), writeLog("a.kss", telemetryLog(3))});
    recordNavigator()->setValue(2);

    // A cancelled Open decodes the kept selection a.kss, b.kss again and keeps the navigator at 2;
    // the counter box shows 2, the last record of b.kss.
    openAnswered(FileChoice::Cancelled);

    EXPECT_EQ(chooser->calls, 2);
    EXPECT_EQ(window.selectedLogs().size(), 2);
    EXPECT_EQ(window.session().table().recordCount(), 5);
    EXPECT_EQ(positionBox()->text(), QStringLiteral("#2 / 5"));
    EXPECT_EQ(valueBox(CounterChannel)->text(), QStringLiteral("2"));
}

TEST_F(OpenCommand, CancelBeforeAnyLoadOnlyResetsTheCaptionsAndBoxes)
{
    captionLabel(0)->setText(QStringLiteral("changed"));
    // Cancelling with nothing loaded restores the design captions, but leaves the table, log path,
    // navigator and position box untouched.
    openAnswered(FileChoice::Cancelled);

    EXPECT_EQ(captionLabel(0)->text(), QStringLiteral("timestamp        "));
    EXPECT_EQ(window.session().table().recordCount(), 0);
    EXPECT_EQ(window.session().currentLogPath(), QString());
    EXPECT_FALSE(recordNavigator()->isEnabled());
    EXPECT_EQ(positionBox()->text(), QString());
}

TEST_F(OpenCommand, TooManyFilesShowsTheMessageAndKeepsTheSelection)
{
    const QString path = writeLog("a.kss", telemetryLog(4));
    open({path});
    // A too-many answer shows one plain message box and keeps the earlier selection, yet empties
    // the table, the boxes, the chart and the stamp label.
    openAnswered(FileChoice::TooMany);

    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("Tuvrak-1 Telemetry Decoder"));
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("Es wurden zu viele Dateien ausgewählt!"));
    EXPECT_EQ(messages->shown[0].icon, MessageBox::NoIcon);
    EXPECT_EQ(window.selectedLogs(), QStringList({path}));
    EXPECT_EQ(window.session().table().recordCount(), 0);
    for (int i = 0; i < ChannelCount; ++i)
        EXPECT_EQ(valueBox(i)->text(), QString());
    // Nothing of the earlier load stays on screen.
    EXPECT_EQ(positionBox()->text(), QStringLiteral("#1 / 0"));
    EXPECT_EQ(chart()->rowCount(), 0);
    EXPECT_EQ(stampLabel()->text(), QString());
}

TEST_F(OpenCommand, UnreadableFilesReachTheStatusLine)
{
    const QString good = writeLog("b.kss", telemetryLog(3));
    const QString vanished = dir.filePath("a.kss");
    const QString folder = dir.path();
    // a.kss is never written and the folder is not a log. Both paths must appear in the status
    // line, while the readable log still loads its 3 records.
    open({vanished, good, folder});

    EXPECT_EQ(window.session().table().recordCount(), 3);
    EXPECT_TRUE(window.statusLine().contains(vanished)) << window.statusLine().toStdString();
    EXPECT_TRUE(window.statusLine().contains(folder));
    EXPECT_FALSE(window.statusLine().contains(good));
    EXPECT_EQ(positionBox()->text(), QStringLiteral("#1 / 3"));
}

// Everything below runs while a load is decoded on the event loop: calls posted before the Open
// command run before its first slice.
TEST_F(OpenCommand, DuringALoadOpenAndExportsWaitWhileTheViewStaysUsable)
{
    bool openEnabled = true, exportsEnabled = true;
    int selected = -1;
    // Runs inside the load. The Open and export actions are disabled and a second Open does not
    // reach the chooser, while a channel choice and a navigator move still take effect.
    QTimer::singleShot(0, &window, [&] {
        openEnabled = action("openAction")->isEnabled();
        exportsEnabled = action("writeCsvAction")->isEnabled() || action("writeTlmAction")->isEnabled();
        trigger("openAction");
        channelButton(TemperatureChannel)->click();
        selected = window.selectedChannel();
        recordNavigator()->setValue(1);
    });
    open({writeLog("a.kss", telemetryLog(3)), writeLog("b.kss", telemetryLog(4))});

    EXPECT_FALSE(openEnabled);
    EXPECT_FALSE(exportsEnabled);
    EXPECT_EQ(selected, TemperatureChannel);
    EXPECT_EQ(chooser->calls, 1) << "a second Open during the load is refused";
    EXPECT_EQ(window.session().table().recordCount(), 7);
    EXPECT_TRUE(action("openAction")->isEnabled());
    EXPECT_TRUE(action("writeCsvAction")->isEnabled());
    EXPECT_EQ(window.selectedChannel(), VoltageChannel) << "file done selects channel 1 again";
}

class EndDuringLoad : public WindowFixture, public ::testing::WithParamInterface<bool> { };

TEST_P(EndDuringLoad, StopsTheLoadAndClosesTheWindow)
{
    const bool viaExit = GetParam();
    window.show();
    // Exiting or closing during a 40-record load must end the load and hide the window before all
    // records are decoded.
    QTimer::singleShot(0, &window, [&] {
        if (viaExit)
            trigger("exitAction");
        else
            window.close();
    });
    open({writeLog("a.kss", telemetryLog(20)), writeLog("b.kss", telemetryLog(20))});

    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.isLoading());
    EXPECT_LT(window.session().table().recordCount(), 40);
}

INSTANTIATE_TEST_SUITE_P(ExitOrClose, EndDuringLoad, ::testing::Values(true, false));

}  // namespace
