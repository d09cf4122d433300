/*
 * Drives the main window through the shared fixture and checks what the user sees: the texts and
 * colours before any load, the keyboard shortcuts, and the value boxes, chart, navigator, position
 * box and status line after a log is opened. Each test builds a log in the fixture's temporary
 * folder and opens it with open(), which queues the chooser's answer, triggers the action and
 * waits until the load has ended. The test then finds the widgets by object name and compares
 * them. Two parameterised suites cover the channel option buttons and sequences of loads and
 * navigator moves.
 */
#include "window_fixture.h"

#include "log_builder.h"

#include "window/chart_widget.h"
#include "window/status_panel.h"
#include "window/window_texts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

using namespace tuvrak;

namespace {
// Reads the Base role, the background a line edit paints behind its text; the tests use it to see
// which value box is highlighted.
QColor boxColour(const QLineEdit* box)
{
    return box->palette().color(QPalette::Base);
}

using Window = WindowFixture;

// With no log opened, the chart frame has no title and the position box and status line are empty;
// the grey value boxes turn white once a log is loaded, as the next tests expect.
TEST_F(Window, StartsEmptyWithTheDesignTexts)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tuvrak-1 Telemetry Decoder"));
    EXPECT_EQ(window.centralWidget()->size(), QSize(710, 462));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(240, 240, 240));
    QStringList menus;
    for (const QAction* action : window.menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus, QStringList({"File", "TLM File", "Archive", "Info"}));
    EXPECT_EQ(action("writeCsvAction")->text(), QStringLiteral("Write CSV File"));

    // The captions are padded with spaces to a fixed width and are compared as they stand, so
    // trimming them in the window would fail here.
    const QStringList captions = {"timestamp        ", "Batt bus voltage ", "OBC temperature  ", "cmd counter      "};
    const QStringList units = {"", "V", "C", ""};
    for (int i = 0; i < ChannelCount; ++i) {
        EXPECT_EQ(captionLabel(i)->text(), captions[i]);
        EXPECT_EQ(unitLabel(i)->text(), units[i]);
        EXPECT_FALSE(channelButton(i)->isChecked());
        EXPECT_EQ(boxColour(valueBox(i)), QColor(240, 240, 240));
    }
    EXPECT_EQ(statusPanel()->title(), QStringLiteral("Status"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("messageCaption"))->text(), QStringLiteral("text message"));
    EXPECT_EQ(chartFrame()->title(), QString());
    EXPECT_EQ(chart()->toolTip(), QStringLiteral("graphical value"));
    EXPECT_TRUE(barModeCheck()->isChecked());
    EXPECT_EQ(barModeCheck()->text(), QStringLiteral("B"));
    EXPECT_FALSE(recordNavigator()->isEnabled());
    EXPECT_EQ(recordNavigator()->value(), 1);
    EXPECT_EQ(positionBox()->text(), QString());
    EXPECT_EQ(window.statusLine(), QString());
}

TEST_F(Window, ControlsSayWhatTheyAre)
{
    EXPECT_EQ(screenshotButton()->toolTip(), QStringLiteral("saves a picture of the window"));
    EXPECT_EQ(barModeCheck()->toolTip(), QStringLiteral("bars or line"));
    EXPECT_EQ(valueBox(TimeChannel)->toolTip(), QStringLiteral("satellite clock"));
    EXPECT_EQ(stampLabel()->toolTip(), QStringLiteral("received, from the log's time frames"));
}

// Key clicks only reach the shortcuts of the active window, so the test waits for activation
// first; Ctrl+O consults the chooser once, and with no queued answer that call counts as
// cancelled.
TEST_F(Window, CtrlOOpensAndCtrlQExits)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(chooser->calls, 1);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Window, LoadShowsLatestValuesSelectsVoltageAndChartsIt)
{
    const QString path = writeLog("pass.kss", telemetryLog(10));
    open({path});

    EXPECT_EQ(window.session().table().recordCount(), 10);
    EXPECT_EQ(window.session().currentLogPath(), path);
    EXPECT_EQ(window.statusLine(), path);
    EXPECT_EQ(positionBox()->text(), QStringLiteral("#1 / 10"));
    EXPECT_TRUE(recordNavigator()->isEnabled());
    EXPECT_EQ(recordNavigator()->maximum(), 10);
    EXPECT_EQ(valueBox(CounterChannel)->text(), QStringLiteral("10"));
    EXPECT_EQ(valueBox(VoltageChannel)->text(), window.session().panel().valueText(VoltageChannel));
    EXPECT_FALSE(valueBox(TimeChannel)->text().isEmpty());
    EXPECT_EQ(messageBox()->text(), QStringLiteral("HELLO WORLD!!"));
    // Record 10 is the last of the log, so its counter 10, its message and its stamp fill the
    // panel; the label shows the stamp with its leading tab turned into a space.
    EXPECT_EQ(stampLabel()->text(), stampOfRecord(10).replace('\t', ' '));

    // Loading selects the voltage channel: its box turns yellow (255, 255, 192), the others white,
    // and the frame shows the caption followed by the unit in parentheses.
    EXPECT_EQ(window.selectedChannel(), VoltageChannel);
    EXPECT_TRUE(channelButton(VoltageChannel)->isChecked());
    EXPECT_EQ(chartFrame()->title(), QStringLiteral("Batt bus voltage  (V)"));
    for (int i = 0; i < ChannelCount; ++i)
        EXPECT_EQ(boxColour(valueBox(i)), i == VoltageChannel ? QColor(255, 255, 192) : QColor(255, 255, 255));
    EXPECT_EQ(chart()->rowCount(), 10);
    EXPECT_TRUE(chart()->barMode());
    // The first chart label is expected as 09:01, the minute of record 1, and the chart starts in
    // bar mode.
    EXPECT_EQ(chart()->series().labels.front(), QStringLiteral("09:01"));
}

TEST_F(Window, ABoxTooNarrowForItsTextShowsTheTextsBeginning)
{
    // A frame of layout 64 carries only the text at offset 25, which is long enough to overflow
    // the message box.
    QByteArray c = logbuilder::telemetryContent(64);
    logbuilder::putText(c, 25, "TUVRAK-1 DE GROUND1");
    open({writeLog("pass.kss", logbuilder::kissFrame(c))});

    QLineEdit* box = messageBox();
    ASSERT_EQ(box->text(), QStringLiteral("TUVRAK-1 DE GROUND1"));
    ASSERT_GT(box->fontMetrics().horizontalAdvance(box->text()), box->width()) << "the text does not fit";
    // The view follows the cursor.
    EXPECT_EQ(box->cursorPosition(), 0);
    // Every value box must also show its start, so the cursor sits at 0 in each of them.
    for (int i = 0; i < ChannelCount; ++i)
        EXPECT_EQ(valueBox(i)->cursorPosition(), 0) << "value box " << i;
}

TEST_F(Window, TheChartTipNamesTheStampAndTheBarSwitchKeepsTheZoom)
{
    open({writeLog("pass.kss", telemetryLog(10))});
    ChartWidget& shown = *chart();
    const QString tip = shown.toolTipAt(shown.rect().center());
    ASSERT_TRUE(tip.startsWith(QStringLiteral("graphical value\n#")));
    // For a tip "graphical value\n#7 ...", the second line's first word is "#7", mid(1) drops the
    // '#' and toInt gives 7, whose stamp must then appear in the tip.
    const int record = tip.section(QLatin1Char('\n'), 1).section(QLatin1Char(' '), 0, 0).mid(1).toInt();
    EXPECT_TRUE(tip.contains(stampOfRecord(record).trimmed())) << tip.toStdString();

    // A zoom to rows 2 to 8 survives switching between bars and line, but choosing another channel
    // drops it.
    shown.setZoom(RowRange{2, 8});
    barModeCheck()->click();
    EXPECT_EQ(shown.visibleRows(), (RowRange{2, 8}));
    channelButton(CounterChannel)->click();
    EXPECT_FALSE(shown.zoom());
}

struct ChannelCase {
    int channel;
    const char* frameCaption;
    int rows;  // 3 records of layout 53 and 2 voltage-only records
};

class ChannelChoice : public WindowFixture, public ::testing::WithParamInterface<ChannelCase> { };

TEST_P(ChannelChoice, CaptionColoursAndRowsFollowTheOptionButton)
{
    const ChannelCase& c = GetParam();
    // Two frames of layout 27 with a value only at offset 24 add rows to the voltage channel
    // alone, so voltage charts 5 rows and every other channel charts 3.
    QByteArray voltageOnly = logbuilder::telemetryContent(27);
    logbuilder::putUInt16(voltageOnly, 24, 500);
    open({writeLog("mixed.kss", telemetryLog(3) + logbuilder::kissFrame(voltageOnly).repeated(2))});

    channelButton(c.channel)->click();

    EXPECT_EQ(window.selectedChannel(), c.channel);
    EXPECT_EQ(chartFrame()->title(), QLatin1String(c.frameCaption));
    EXPECT_EQ(chart()->rowCount(), c.rows);
    for (int i = 0; i < ChannelCount; ++i) {
        EXPECT_EQ(channelButton(i)->isChecked(), i == c.channel);
        EXPECT_EQ(boxColour(valueBox(i)), i == c.channel ? QColor(255, 255, 192) : Qt::white);
    }

    // Switching to line mode keeps both the selected channel and the row count.
    barModeCheck()->click();
    EXPECT_FALSE(chart()->barMode());
    EXPECT_EQ(window.selectedChannel(), c.channel);
    EXPECT_EQ(chart()->rowCount(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Channels, ChannelChoice,
                         ::testing::Values(ChannelCase{TimeChannel, "timestamp        ", 3},
                                           ChannelCase{VoltageChannel, "Batt bus voltage  (V)", 5},
                                           ChannelCase{TemperatureChannel, "OBC temperature   (C)", 3},
                                           ChannelCase{CounterChannel, "cmd counter      ", 3}));

struct NavigatorCase {
    const char* name;
    int firstLoad;  // records of the first load, -1 for none
    int moveTo;  // navigator value set after the first load, 0 for none
    int secondLoad;  // records of the second load, -1 for none
    const char* position;
    int stampRecord;  // record whose stamp the label shows, 0 when the label is left alone
};

class Navigator : public WindowFixture, public ::testing::WithParamInterface<NavigatorCase> { };

// Each case may load, move the navigator and load again, then checks the position text "#value /
// records"; the stamp label is checked only when stampRecord is set.
TEST_P(Navigator, PositionBoxAndStampFollowTheNavigator)
{
    const NavigatorCase& c = GetParam();
    if (c.firstLoad >= 0)
        open({writeLog("first.kss", telemetryLog(c.firstLoad))});
    if (c.moveTo > 0)
        recordNavigator()->setValue(c.moveTo);
    if (c.secondLoad >= 0)
        open({writeLog("second.kss", telemetryLog(c.secondLoad))});

    EXPECT_EQ(positionBox()->text(), QLatin1String(c.position));
    EXPECT_TRUE(recordNavigator()->isEnabled());
    if (c.stampRecord > 0) {
        EXPECT_EQ(stampLabel()->text(), stampOfRecord(c.stampRecord).replace('\t', ' '));
    }
}

// An empty log still enables the navigator at "#1 / 0". A move to 7 survives a load of 50 records,
// but a load of 5 clamps it to 5, whose stamp is then shown. An empty load brings the position
// back to "#1 / 0".
INSTANTIATE_TEST_SUITE_P(Cases, Navigator,
                         ::testing::Values(NavigatorCase{"NoTelemetry", 0, 0, -1, "#1 / 0", 0},
                                           NavigatorCase{"MovedWithinLoad", 10, 3, -1, "#3 / 10", 3},
                                           NavigatorCase{"ValueKeptByNextLoad", 10, 7, 50, "#7 / 50", 0},
                                           NavigatorCase{"ValueClampedByShorterLoad", 10, 7, 5, "#5 / 5", 5},
                                           NavigatorCase{"EmptyLoadAfterMove", 10, 7, 0, "#1 / 0", 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Window, LongPositionTextsStayWhole)
{
    // Repeating a one-record log gives 100000 identical records and the longest position text,
    // "#100000 / 100000".
    constexpr int Records = 100'000;
    open({writeLog("long.kss", telemetryLog(1).repeated(Records))});
    recordNavigator()->setValue(Records);

    const QString position = positionBox()->text();
    EXPECT_EQ(position, QStringLiteral("#100000 / 100000"));
    EXPECT_GT(positionBox()->width(), positionBox()->fontMetrics().horizontalAdvance(position));
    // QRect::right() is left + width - 1, so 544 + 65 - 1 = 608 is the box's right edge at its
    // normal size; the wider box must keep that edge and stay clear of the status line.
    EXPECT_EQ(positionBox()->geometry().right(), 544 + 65 - 1) << "the box grows to the left only";
    EXPECT_LT(statusLineBox()->geometry().right(), positionBox()->geometry().left());

    // A shorter load must bring the box and the status line back to their normal geometry.
    open({writeLog("short.kss", telemetryLog(3))});
    EXPECT_EQ(positionBox()->geometry(), QRect(544, 432, 65, 19));
    EXPECT_EQ(statusLineBox()->geometry(), QRect(48, 432, 481, 19));
}

TEST_F(Window, ALongStatusKeepsBothEndsAndShowsAllInItsTooltip)
{
    // A name of 150 characters makes the status line too long to fit. The label then elides the
    // middle with U+2026, keeps the first and last eight characters and puts the full text in its
    // tooltip.
    open({writeLog(QString(150, QLatin1Char('x')) + QStringLiteral(".kss"), telemetryLog(3))});
    const QString full = window.statusLine();
    const ElidedLabel* line = statusLineBox();
    EXPECT_EQ(line->toolTip(), full);
    EXPECT_LT(line->fontMetrics().horizontalAdvance(line->text()), line->width());
    EXPECT_TRUE(line->text().contains(QChar(0x2026))) << line->text().toStdString();
    EXPECT_EQ(line->text().left(8), full.left(8));
    EXPECT_EQ(line->text().right(8), full.right(8));
}

TEST_F(Window, NoTelemetryGivesAnEmptyChartAndSaysSo)
{
    // A log with one stamp frame and no telemetry leaves the chart empty and the navigator at 1,
    // and the status line appends the note to the path.
    open({writeLog("stamps-only.kss", logbuilder::kissFrame(logbuilder::stampContent("2015-08-19 09:20:00.000 UTC")))});
    EXPECT_EQ(chart()->rowCount(), 0);
    EXPECT_EQ(recordNavigator()->value(), 1);
    EXPECT_EQ(window.statusLine(), window.session().currentLogPath() + QStringLiteral(": no Tuvrak-1 frames found"));
}

}  // namespace
