/*
 * Tests the archive history window through its widgets. It covers the pass, frame and station
 * tables, the stacked chart panes, picture and CSV exports, following new frames, and archive
 * errors. Most tests read one shared archive built once from the sample logs of two stations.
 * Tests that change an archive build their own in the fixture's temporary folder. Each step that
 * sends the window to the archive is followed by waitSettled, so the checks see its answers.
 * Exports get their file names from a scripted chooser that hands out its queued answers in order.
 */
#include "archive/archive_import.h"
#include "archive/archive_reader.h"
#include "history/frame_table_model.h"
#include "history/pass_table_model.h"
#include "history/station_table_model.h"
#include "live_wait.h"
#include "log_builder.h"
#include "settings/settings.h"
#include "window/elided_label.h"
#include "window/history_chart.h"
#include "window/history_window.h"
#include "window/pass_compare_view.h"
#include "window_fixture.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimeZone>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace tuvrak;
using namespace logbuilder;

namespace {
// Frames more than ten minutes apart are counted as separate passes. The same gap is given to
// every import and to each window.
constexpr qint64 PassGapMs = 10 * 60 * 1000;
constexpr qint64 T0 = 1439976000000;  // 2015-08-19 09:20:00 UTC

// Writes the bytes as a log file and returns the path, so it can be used inline in a list of logs.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Lists a station's sample logs sorted by name. The tests take the first, middle and last logs in
// this order, and count one pass per log.
QStringList samplePasses(const QString& station)
{
    QDir folder(QStringLiteral(TUVRAK_SAMPLES_DIR "/") + station);
    QStringList paths;
    for (const QString& name : folder.entryList({QStringLiteral("*.kss")}, QDir::Files, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

// A file that cannot be opened reads as empty. A failed export then fails its content checks and
// does not stop the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The samples of both stations in one archive, made once for all tests that only read it.
const QString& sampleArchive()
{
    // Both statics live until the program ends. The lambda runs only on the first call, so the
    // archive is imported once. Tests that call this must only read it.
    static QTemporaryDir dir;
    static const QString location = [] {
        QString path = dir.filePath(QStringLiteral("samples.sqlite"));
        for (const char* station : {"north", "south"}) {
            const ImportReport report =
                importLogs(path, QLatin1String(station), PassGapMs, samplePasses(QLatin1String(station)));
            EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join(QLatin1Char('\n')).toStdString();
        }
        return path;
    }();
    return location;
}

class HistoryWindowTest : public ::testing::Test {
protected:
    // Opens the history on the archive and waits until it shows what it asked for.
    void open(const QString& location)
    {
        // Replacing the window destroys any earlier one. The scripted chooser is owned by the
        // window, and the raw pointer stays valid only while this window lives.
        window = std::make_unique<HistoryWindow>(location, PassGapMs);
        auto scripted = std::make_unique<ScriptedFileChooser>();
        chooser = scripted.get();
        window->setFileChooser(std::move(scripted));
        window->resize(1200, 700);
        window->show();
        // The window is shown before waiting, because the archive's first answers are awaited only
        // once it is shown.
        waitSettled();
    }
    void waitSettled()
    {
        // The questions a step asks go out before the window can say it is settled.
        QCoreApplication::processEvents();
        // An ASSERT in a helper ends only this helper; the test goes on, but the failure is
        // recorded.
        ASSERT_TRUE(waitUntil([&] { return window->isSettled(); })) << "the archive's answers did not come";
    }
    template <typename W> W* child(const char* name) const
    {
        // EXPECT is used because ASSERT cannot be used in a function that returns a value. The
        // name is printed when the child is missing.
        W* found = window->findChild<W*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void trigger(const char* name) { child<QAction>(name)->trigger(); }
    HistoryChart* chart() const { return child<HistoryChart>("historyChart"); }
    QTableView* passTable() const { return child<QTableView>("passTable"); }
    QString cell(int row, int column) const
    {
        // Reads through the view's model, so the values come in the order the table currently
        // shows, after any sorting or filtering.
        const QAbstractItemModel* model = passTable()->model();
        return model->data(model->index(row, column)).toString();
    }

    QTemporaryDir dir;
    std::unique_ptr<HistoryWindow> window;
    ScriptedFileChooser* chooser = nullptr;
};

TEST_F(HistoryWindowTest, ShowsEveryPassAndAPanePerCheckedChannel)
{
    open(sampleArchive());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("History"));
    // One pass per sample log: they lie far more than the pass gap apart.
    EXPECT_EQ(passTable()->model()->rowCount(), samplePasses("north").size() + samplePasses("south").size());
    const auto* stations = child<QComboBox>("stationFilter");
    // Item 0 is not a station; the two stations follow it in name order, so index 2 is "south".
    ASSERT_EQ(stations->count(), 3);
    EXPECT_EQ(stations->itemText(1), QStringLiteral("north"));
    EXPECT_EQ(stations->itemText(2), QStringLiteral("south"));

    const PaneStack& panes = chart()->panes();
    // One pane each for voltage, temperature and counter, all checked at first, and the view spans
    // the whole archive.
    ASSERT_EQ(panes.paneCount(), 3);
    EXPECT_TRUE(panes.showsAll());
    for (int pane = 0; pane < panes.paneCount(); ++pane) {
        // A line per pass; passes that both stations heard at once are one.
        EXPECT_GE(panes.lineRuns(pane).size(), size_t(samplePasses("north").size())) << pane;
        // Fewer lines than passes, because at least one pass was heard by both stations.
        EXPECT_LT(panes.lineRuns(pane).size(), size_t(passTable()->model()->rowCount())) << pane;
        EXPECT_EQ(panes.columns(pane).size(), size_t(panes.columnCount()));
    }
    // Volts in the voltage pane, and the counter below it; unchecking leaves two panes.
    EXPECT_GT(panes.valueAxis(0, 6).low, 7);
    EXPECT_LT(panes.valueAxis(0, 6).high, 9);
    child<QCheckBox>("temperatureCheck")->setChecked(false);
    waitSettled();
    ASSERT_EQ(panes.paneCount(), 2);
    EXPECT_EQ(panes.channel(1), CounterChannel);
}

TEST_F(HistoryWindowTest, PickingAPassZoomsEveryPaneToItAndTheListSortsAndFilters)
{
    open(sampleArchive());
    QTableView* table = passTable();
    // Selecting a row is enough to zoom; no click or Enter is needed.
    table->selectRow(4);
    waitSettled();
    const PaneStack& panes = chart()->panes();
    const ArchivePass& pass = qobject_cast<PassTableModel*>(table->model())->pass(4);
    const TimeRange view = panes.view();
    EXPECT_FALSE(panes.showsAll());
    EXPECT_LE(view.fromMs, pass.startMs);
    EXPECT_GE(view.toMs, pass.endMs);
    // For a ten-minute pass the view may span at most 12 minutes and 10 seconds.
    EXPECT_LT(view.span(), (pass.endMs - pass.startMs) * 12 / 10 + 10'000) << "the pass and a little room";
    // The pass's frames, and no other pass's, in every pane: one line each.
    for (int pane = 0; pane < panes.paneCount(); ++pane)
        EXPECT_EQ(panes.lineRuns(pane).size(), 1u) << pane;

    // Sorting by frames, most first; the picked pass stays picked, and the view on it.
    const auto* model = qobject_cast<PassTableModel*>(table->model());
    // The id is kept because sorting moves the row to another position.
    const qint64 picked = pass.id;
    table->sortByColumn(3, Qt::DescendingOrder);
    for (int row = 1; row < table->model()->rowCount(); ++row)
        ASSERT_GE(cell(row - 1, 3).toInt(), cell(row, 3).toInt());
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(model->pass(selected.front().row()).id, picked);
    // The selected row is scrolled into view after sorting.
    EXPECT_TRUE(table->viewport()->rect().intersects(table->visualRect(selected.front())));
    waitSettled();
    // Sorting the list does not change the chart's view.
    EXPECT_EQ(panes.view(), view);

    // One station's passes and frames only.
    child<QComboBox>("stationFilter")->setCurrentIndex(2);
    waitSettled();
    EXPECT_EQ(table->model()->rowCount(), samplePasses("south").size());
    for (int row = 0; row < table->model()->rowCount(); ++row)
        EXPECT_EQ(cell(row, 0), QStringLiteral("south"));

    // A double click shows everything again.
    QTest::mouseDClick(chart(), Qt::LeftButton, {}, chart()->rect().center());
    waitSettled();
    EXPECT_TRUE(panes.showsAll());
}

TEST_F(HistoryWindowTest, TheWheelOverAValueAxisZoomsItsValuesUntilADoubleClick)
{
    open(sampleArchive());
    const PaneStack& panes = chart()->panes();
    const QRect plot = panes.plotRect(0);
    // Ten pixels left of pane 0's plot lies over its value axis.
    const QPointF onAxis(plot.left() - 10, plot.center().y());
    const TimeRange view = panes.view();
    // The angle delta of 240 is two notches of 120 each away from the user.
    QWheelEvent wheel(onAxis, chart()->mapToGlobal(onAxis), {}, QPoint(0, 2 * 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(chart(), &wheel);
    waitSettled();
    EXPECT_EQ(panes.view(), view) << "time stays";
    ASSERT_TRUE(panes.fixedValues(0));
    const ValueRange fixed = *panes.fixedValues(0);
    // Only the pane under the pointer gets fixed values.
    EXPECT_FALSE(panes.fixedValues(1));

    // A time zoom keeps the values chosen; a drag down the axis moves them.
    passTable()->selectRow(3);
    waitSettled();
    // Picking a pass changes the time view but not the fixed values.
    EXPECT_NE(panes.view(), view);
    EXPECT_DOUBLE_EQ(panes.fixedValues(0)->min, fixed.min);
    QTest::mousePress(chart(), Qt::LeftButton, {}, onAxis.toPoint());
    QMouseEvent drag(QEvent::MouseMove, onAxis + QPointF(0, 20), chart()->mapToGlobal(onAxis + QPointF(0, 20)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart(), &drag);
    QTest::mouseRelease(chart(), Qt::LeftButton, {}, (onAxis + QPointF(0, 20)).toPoint());
    // The drag is 20 pixels down the axis.
    EXPECT_GT(panes.fixedValues(0)->min, fixed.min) << "dragged down: larger values came into view";

    QTest::mouseDClick(chart(), Qt::LeftButton, {}, onAxis.toPoint());
    EXPECT_FALSE(panes.fixedValues(0)) << "automatic again";
    EXPECT_FALSE(panes.showsAll()) << "a double click on the axis leaves the time alone";
}

TEST_F(HistoryWindowTest, PassesPickedTogetherAreComparedAtTheirStart)
{
    open(sampleArchive());
    QTableView* table = passTable();
    auto* compare = child<QAction>("comparePassesAction");
    EXPECT_FALSE(compare->isEnabled());
    table->selectRow(1);
    // Select with Rows adds row 4 without clearing row 1; a second selectRow would replace it.
    table->selectionModel()->select(table->model()->index(4, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    waitSettled();
    ASSERT_TRUE(compare->isEnabled());
    compare->trigger();
    waitSettled();
    const PassCompareView& view = window->comparison();
    EXPECT_TRUE(view.isVisible());
    EXPECT_FALSE(view.isModal());
    const PassOverlay& overlay = view.overlay();
    ASSERT_EQ(overlay.passes().size(), 2u);
    const auto* model = qobject_cast<PassTableModel*>(table->model());
    EXPECT_EQ(overlay.passes()[0].id, model->pass(1).id);
    EXPECT_EQ(overlay.passes()[1].id, model->pass(4).id);
    // The channels are the three checked ones, in pane order.
    EXPECT_EQ(overlay.channels(), (std::vector<int>{VoltageChannel, TemperatureChannel, CounterChannel}));
    for (const int pass : {0, 1}) {
        const std::vector<OverlayPoint>& points = overlay.points(pass, VoltageChannel);
        ASSERT_FALSE(points.empty()) << pass;
        // A pass begins with its station's first reception; a frame another station heard first
        // stands a few seconds before it.
        EXPECT_GT(points.front().seconds, -30) << pass;
        EXPECT_LT(points.front().seconds, 5) << pass;
        // No point lies beyond the shared seconds axis of the overlay.
        EXPECT_LE(points.back().seconds, overlay.seconds().max) << pass;
    }
    // Each pass is drawn in its own colour.
    EXPECT_NE(PassCompareView::passColour(0), PassCompareView::passColour(1));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Compare passes"));
}

TEST_F(HistoryWindowTest, TheStationsTabShowsEveryStationAtAGlance)
{
    open(sampleArchive());
    const auto* stations = child<QTableView>("stationTable");
    const QAbstractItemModel* model = stations->model();
    // One row per archived station, north first.
    ASSERT_EQ(model->rowCount(), 2);
    const auto text = [&](int row, int column) { return model->data(model->index(row, column)).toString(); };
    EXPECT_EQ(text(0, StationTableModel::NameColumn), QStringLiteral("north"));
    EXPECT_EQ(text(0, StationTableModel::PassesColumn).toInt(), samplePasses("north").size());
    EXPECT_EQ(text(1, StationTableModel::PassesColumn).toInt(), samplePasses("south").size());
    // Only a lower bound is checked, as the exact frame count depends on the samples.
    EXPECT_GT(text(1, StationTableModel::FramesColumn).toInt(), 100);
    EXPECT_FALSE(text(1, StationTableModel::FirstHeardColumn).isEmpty());
    EXPECT_TRUE(stations->isSortingEnabled());
}

TEST_F(HistoryWindowTest, TheSatelliteClockLeavesOutFramesWithoutItAndSaysHowMany)
{
    open(sampleArchive());
    const QLabel* leftOut = child<QLabel>("withoutClockLabel");
    EXPECT_TRUE(leftOut->isHidden());
    child<QCheckBox>("satelliteClockCheck")->setChecked(true);
    waitSettled();
    EXPECT_FALSE(leftOut->isHidden());
    // Every fifth frame of the samples is the short voltage-only layout, which has no clock.
    QString error;
    const auto archive = ArchiveReader::open(sampleArchive(), &error);
    const TimeRange view = chart()->panes().view();
    // The frames without a clock are counted over the same time range the panes show.
    const int withoutClock = archive->framesWithoutClock(view.fromMs, view.toMs);
    EXPECT_GT(withoutClock, 100);
    EXPECT_EQ(leftOut->text(), QStringLiteral("%1 frames without the satellite's clock left out").arg(withoutClock));
    // At the satellite's clock the view covers the archive's whole satellite-clock extent, passed
    // through extentRange and withRoom.
    EXPECT_EQ(view,
              withRoom(extentRange(archive->timeExtent(TimeBase::SatelliteClock)->first,
                                   archive->timeExtent(TimeBase::SatelliteClock)->second)));

    // The export stands at the clock too: every frame in it has one.
    const QString csv = dir.filePath(QStringLiteral("clock.csv"));
    // One queued answer, taken by the single export.
    chooser->answers = {{FileChoice::Chosen, {csv}}};
    trigger("exportCsvAction");
    waitSettled();
    const QList<QByteArray> lines = readAll(csv).split('\n');
    ASSERT_GT(lines.size(), 1000);
    EXPECT_TRUE(lines.front().startsWith("Satellite clock (UTC);"));
    for (qsizetype i = 1; i + 1 < lines.size(); ++i)
        ASSERT_FALSE(lines[i].split(';')[1].isEmpty()) << lines[i].toStdString();
}

TEST_F(HistoryWindowTest, ExportsThePanesAsPngAndSvg)
{
    open(sampleArchive());
    passTable()->selectRow(2);
    waitSettled();
    const QString png = dir.filePath(QStringLiteral("panes.png"));
    const QString svg = dir.filePath(QStringLiteral("panes.svg"));
    // The answers are taken in order, one per export: the PNG, then the SVG, then a cancel.
    chooser->answers = {{FileChoice::Chosen, {png}}, {FileChoice::Chosen, {svg}}, {FileChoice::Cancelled, {}}};

    trigger("exportPictureAction");
    EXPECT_EQ(window->statusText(), png + QStringLiteral(" has been written"));
    const QImage picture(png);
    // The picture is larger than the chart on screen, as the message below states.
    EXPECT_EQ(picture.size(), chart()->pictureSize());
    EXPECT_GT(picture.height(), chart()->height()) << "a title and a legend above the panes";
    // The chooser is offered a proposed path ending in history.png.
    EXPECT_TRUE(chooser->proposedPaths.front().endsWith(QStringLiteral("history.png")));

    trigger("exportPictureAction");
    EXPECT_EQ(window->statusText(), svg + QStringLiteral(" has been written"));
    const QByteArray drawing = readAll(svg);
    EXPECT_TRUE(drawing.contains("<svg")) << drawing.left(200).toStdString();
    EXPECT_TRUE(drawing.contains("Batt bus voltage (V)"));
    // Titled with the range and the station, a legend naming every pane, fonts with a generic family.
    const ArchivePass& pass = qobject_cast<PassTableModel*>(passTable()->model())->pass(2);
    EXPECT_TRUE(drawing.contains("<title>Tuvrak-1 history ")) << drawing.left(400).toStdString();
    EXPECT_TRUE(drawing.contains("UTC, all stations</title>"));
    EXPECT_TRUE(drawing.contains(
        QDateTime::fromMSecsSinceEpoch(pass.startMs, QTimeZone::utc()).toString(QStringLiteral("HH:mm")).toUtf8()));
    // The same title text appears twice, as the message says.
    EXPECT_EQ(drawing.count(">Tuvrak-1 history "), 2) << "the title element and the title drawn";
    EXPECT_EQ(drawing.count("OBC temperature (C)"), 2) << "a pane's title and its legend";
    EXPECT_FALSE(drawing.contains("font-family=\"DejaVu Sans Condensed\""));
    EXPECT_TRUE(drawing.contains("font-family=\"DejaVu Sans Condensed, sans-serif\""));

    // Cancelled: nothing written, nothing new said.
    QFile::remove(svg);
    trigger("exportPictureAction");
    EXPECT_EQ(window->statusText(), svg + QStringLiteral(" has been written"));
    EXPECT_FALSE(QFile::exists(svg));
}

// The frames in view, once each however many stations heard them, with empty cells for the fields
// a layout lacks.
TEST_F(HistoryWindowTest, ExportsTheSamplesInViewAsCsv)
{
    // Three frame sizes. The expected CSV below shows which fields each fills, with empty cells
    // where a size has none.
    QByteArray full = telemetryContent(53);
    putUInt32(full, 39, quint32(T0 / 1000 - 2));
    putUInt16(full, 44, 2760);
    putUInt16(full, 47, 1722);
    full[49] = 5;
    // The message holds a quote and a semicolon, so the CSV must quote it and double its quotes.
    putText(full, 25, "HELLO \"T1\"; X");
    QByteArray voltageOnly = telemetryContent(27);
    putUInt16(voltageOnly, 24, 2700);
    QByteArray noMessage = telemetryContent(36);
    putUInt32(noMessage, 22, quint32(T0 / 1000 + 8));
    putUInt16(noMessage, 27, 2750);
    putUInt16(noMessage, 30, 1608);
    noMessage[32] = 7;
    const QString location = dir.filePath(QStringLiteral("archive.sqlite"));
    // North hears frames at T0, T0+5 s, T0+10 s and T0+1 h. South hears the same full frame 300 ms
    // after north, at T0+300 ms.
    const QString north = writeFile(dir.filePath(QStringLiteral("north.kss")),
                                    textStampFrame(T0) + kissFrame(full) + textStampFrame(T0 + 5'000)
                                        + kissFrame(voltageOnly) + textStampFrame(T0 + 10'000) + kissFrame(noMessage)
                                        + textStampFrame(T0 + 3'600'000) + kissFrame(voltageOnly));
    const QString south =
        writeFile(dir.filePath(QStringLiteral("south.kss")), textStampFrame(T0 + 300) + kissFrame(full));
    ASSERT_TRUE(importLogs(location, QStringLiteral("north"), PassGapMs, {north}).failures.isEmpty());
    ASSERT_TRUE(importLogs(location, QStringLiteral("south"), PassGapMs, {south}).failures.isEmpty());

    open(location);
    // The range ends 20 s after T0, so the frame an hour later stays out of the export.
    chart()->showRange({T0, T0 + 20'000});
    waitSettled();
    const QString csv = dir.filePath(QStringLiteral("view.csv"));
    chooser->answers = {{FileChoice::Chosen, {csv}}};
    trigger("exportCsvAction");
    waitSettled();
    EXPECT_EQ(window->statusText(), csv + QStringLiteral(" has been written"));
    EXPECT_TRUE(chooser->proposedPaths.front().endsWith(QStringLiteral("history.csv")));
    EXPECT_EQ(
        QString::fromUtf8(readAll(csv)).toStdString(),
        "Received (UTC);timestamp        ;Batt bus voltage ;OBC temperature  ;cmd counter      ;Message;Stations;\r\n"
        "2015-08-19T09:20:00.000Z;1439975998.00;8.03;19.86;5.00;\"HELLO \"\"T1\"\"; X\";north south;\r\n"
        "2015-08-19T09:20:05.000Z;;7.85;;;;north;\r\n"
        "2015-08-19T09:20:10.000Z;1439976008.00;8.00;0.15;7.00;;north;\r\n");

    // Pointing at the voltage-only frame names its time, its value and its station.
    window->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const PaneStack& panes = chart()->panes();
    // The x of T0+5 s, on the voltage frame heard by north alone.
    const QPointF at(panes.timeScale().x(double(T0 + 5'000)), panes.plotRect(0).center().y());
    QMouseEvent move(QEvent::MouseMove, at, chart()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart(), &move);
    const QLabel* readout = child<QLabel>("readout");
    const QString expected = QStringLiteral("8/19/2015 09:20:05.000 UTC   Batt bus voltage 7.85 V   north");
    EXPECT_TRUE(waitUntil([&] { return readout->text() == expected; })) << readout->text().toStdString();

    // A file that cannot be written says why, and an earlier file stays.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/view.csv"));
    chooser->answers = {{FileChoice::Chosen, {nowhere}}};
    trigger("exportCsvAction");
    waitSettled();
    EXPECT_TRUE(window->statusText().startsWith(nowhere + QStringLiteral(" could not be written: ")))
        << window->statusText().toStdString();
}

// Frames archived while the window is open appear; a view at the newest frame moves along, any
// other view stays where it was put.
TEST_F(HistoryWindowTest, NewFramesAppearAndAViewAtTheNewestMovesAlong)
{
    const QString location = dir.filePath(QStringLiteral("live.sqlite"));
    const QStringList north = samplePasses(QStringLiteral("north"));
    // The first 8 of north's logs, so that more can be added while the window is open.
    ASSERT_TRUE(importLogs(location, QStringLiteral("north"), PassGapMs, north.first(8)).failures.isEmpty());
    open(location);
    const PaneStack& panes = chart()->panes();
    const TimeRange before = *panes.extent();
    // The view is the last hour, ending at the newest frame.
    chart()->showRange({before.toMs - 3'600'000, before.toMs});
    waitSettled();

    ASSERT_TRUE(importLogs(location, QStringLiteral("north"), PassGapMs, north.mid(8, 4)).failures.isEmpty());
    // Four more logs make 12 passes. The extent grows, and the hour-long view keeps its span and
    // ends at the new newest frame.
    ASSERT_TRUE(waitUntil([&] { return passTable()->model()->rowCount() == 12 && window->isSettled(); }));
    const TimeRange grown = *panes.extent();
    EXPECT_GT(grown.toMs, before.toMs);
    EXPECT_EQ(panes.view(), (TimeRange{grown.toMs - 3'600'000, grown.toMs}));

    // An hour-long view starting 10 minutes into the archive, which does not reach the newest
    // frame.
    const TimeRange early{before.fromMs + 600'000, before.fromMs + 4'200'000};
    chart()->showRange(early);
    ASSERT_TRUE(importLogs(location, QStringLiteral("north"), PassGapMs, north.mid(12)).failures.isEmpty());
    // All north logs are in now, one pass per log.
    ASSERT_TRUE(waitUntil([&] { return passTable()->model()->rowCount() == north.size() && window->isSettled(); }));
    EXPECT_EQ(panes.view(), early);
}

// Follow newest keeps the newest frames in view as they come, until the user zooms away; a date can
// be gone to; a box drawn with Shift zooms to its times.
TEST_F(HistoryWindowTest, FollowsTheNewestGoesToADateAndZoomsToABox)
{
    const QString location = dir.filePath(QStringLiteral("follow.sqlite"));
    const QStringList north = samplePasses(QStringLiteral("north"));
    ASSERT_TRUE(importLogs(location, QStringLiteral("north"), PassGapMs, north.first(4)).failures.isEmpty());
    open(location);
    const PaneStack& panes = chart()->panes();
    // The first hour, which is not at the newest frame, so following has to move the view.
    chart()->showRange({panes.bounds().fromMs, panes.bounds().fromMs + 3'600'000});
    waitSettled();
    auto* follow = child<QCheckBox>("followCheck");
    follow->setChecked(true);
    waitSettled();
    // Checking follow moves the hour-long view to end at the newest frame at once.
    EXPECT_EQ(panes.view(), (TimeRange{panes.bounds().toMs - 3'600'000, panes.bounds().toMs}));
    ASSERT_TRUE(importLogs(location, QStringLiteral("north"), PassGapMs, north.mid(4, 2)).failures.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return passTable()->model()->rowCount() == 6 && window->isSettled(); }));
    EXPECT_EQ(panes.view(), (TimeRange{panes.bounds().toMs - 3'600'000, panes.bounds().toMs})) << "moved along";
    EXPECT_TRUE(follow->isChecked());
    // One notch of the wheel over the plot is a zoom, which clears follow.
    QWheelEvent wheel(QPointF(300, 100), chart()->mapToGlobal(QPointF(300, 100)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(chart(), &wheel);
    waitSettled();
    EXPECT_FALSE(follow->isChecked()) << "zoomed away";

    // The first pass's start in the middle of the view.
    const ArchivePass& first = qobject_cast<PassTableModel*>(passTable()->model())->pass(0);
    const qint64 span = panes.view().span();
    child<QDateTimeEdit>("goToTime")
        ->setDateTime(QDateTime::fromMSecsSinceEpoch(first.startMs + 600'000, QTimeZone::utc()));
    child<QPushButton>("goToButton")->click();
    waitSettled();
    // Going to a time keeps the span and centres the view on that time, within a second.
    EXPECT_EQ(panes.view().span(), span);
    EXPECT_NEAR(double(panes.view().fromMs) + double(span) / 2, double(first.startMs + 600'000), 1000);

    const QRect plot = panes.plotRect(0);
    // The scale before the zoom is kept, because the box's pixels are turned into times through
    // it.
    const TimeScale before = panes.timeScale();
    // A Shift-drag across 200 pixels of pane 0 draws a box rather than panning.
    QTest::mousePress(chart(), Qt::LeftButton, Qt::ShiftModifier, QPoint(plot.left() + 100, plot.center().y()));
    QMouseEvent drag(QEvent::MouseMove, QPointF(plot.left() + 300, plot.center().y()),
                     chart()->mapToGlobal(QPointF(plot.left() + 300, plot.center().y())), Qt::NoButton, Qt::LeftButton,
                     Qt::ShiftModifier);
    QCoreApplication::sendEvent(chart(), &drag);
    QTest::mouseRelease(chart(), Qt::LeftButton, Qt::ShiftModifier, QPoint(plot.left() + 300, plot.center().y()));
    waitSettled();
    // The new view runs from the box's left time to its right time, within 2 ms.
    EXPECT_NEAR(double(panes.view().fromMs), before.ms(plot.left() + 100), 2);
    EXPECT_NEAR(double(panes.view().toMs), before.ms(plot.left() + 300), 2);
}

TEST_F(HistoryWindowTest, AnArchiveThatCannotBeReadSaysWhyInTheWindowAndIsTriedAgainWhenAsked)
{
    // A folder where the archive should be.
    const QString location = dir.filePath(QStringLiteral("archive.sqlite"));
    // A folder where the archive file should be, so opening it fails.
    ASSERT_TRUE(QDir().mkpath(location));
    open(location);
    const auto* trouble = child<QWidget>("archiveTrouble");
    const auto* reason = child<QLabel>("archiveTroubleReason");
    EXPECT_TRUE(trouble->isVisible());
    EXPECT_TRUE(reason->text().startsWith(QStringLiteral("The archive cannot be read. ")))
        << reason->text().toStdString();
    // The location is named once in each place, not repeated.
    EXPECT_EQ(reason->text().count(location), 1) << "the location once: " << reason->text().toStdString();
    EXPECT_EQ(window->statusText().count(location), 1) << window->statusText().toStdString();
    EXPECT_FALSE(chart()->panes().extent());

    // Put right, and tried again from the window.
    ASSERT_TRUE(QDir(location).removeRecursively());
    // Two north logs make a readable archive at the same path.
    ASSERT_TRUE(
        importLogs(location, QStringLiteral("north"), PassGapMs, samplePasses("north").first(2)).failures.isEmpty());
    // The window does not try again until Retry is pressed.
    child<QPushButton>("retryButton")->click();
    waitSettled();
    EXPECT_FALSE(trouble->isVisible());
    EXPECT_EQ(passTable()->model()->rowCount(), 2);
    EXPECT_TRUE(chart()->panes().extent());
}

// A crosshair across every pane, the read-out of every checked channel beside it, gone with the pointer.
TEST_F(HistoryWindowTest, TheCrosshairCrossesEveryPaneWithOneReadoutOfAllChannels)
{
    open(sampleArchive());
    passTable()->selectRow(1);
    waitSettled();
    window->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    HistoryChart* panes = chart();
    const ArchivePass& pass = qobject_cast<PassTableModel*>(passTable()->model())->pass(1);
    // The middle of pass 1 in time, over pane 1.
    const double x = panes->panes().timeScale().x(double(pass.startMs) + double(pass.endMs - pass.startMs) / 2);
    const QPointF at(x, panes->panes().plotRect(1).center().y());
    QMouseEvent move(QEvent::MouseMove, at, panes->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panes, &move);
    ASSERT_TRUE(panes->crosshair());
    // The crosshair stands exactly at the pointer's x.
    EXPECT_EQ(*panes->crosshair(), x);
    EXPECT_FALSE(panes->readout().isEmpty()) << "the columns' read-out at once";
    // Then the frame nearest in time: its time, each channel with its unit, its stations.
    ASSERT_TRUE(waitUntil([&] { return panes->readout().size() >= 4 && panes->readout().back() == pass.station; }))
        << panes->readout().join(QLatin1Char('|')).toStdString();
    const QStringList lines = panes->readout();
    EXPECT_TRUE(lines.front().endsWith(QStringLiteral(" UTC")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Batt bus voltage ")) && lines[1].contains(QStringLiteral(" V")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("OBC temperature ")) && lines[2].contains(QStringLiteral(" C")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("cmd counter ")));

    // Drawn in every pane: the line's pixels differ from the plot's white above and below each title.
    const QImage shown = panes->grab().toImage();
    for (int pane = 0; pane < panes->panes().paneCount(); ++pane) {
        const QRect plot = panes->panes().plotRect(pane);
        int marked = 0;
        // Two pixels are skipped at the top and bottom of the plot to keep off its frame.
        for (int y = plot.top() + 2; y < plot.bottom() - 2; ++y)
            marked += shown.pixelColor(int(std::lround(x)), y) != QColor(Qt::white) ? 1 : 0;
        // More than a quarter of the pixels in the column must differ from white.
        EXPECT_GT(marked, plot.height() / 4) << pane;
    }

    // Leaving the chart clears the crosshair, the read-out and its label.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(panes, &leave);
    EXPECT_FALSE(panes->crosshair());
    EXPECT_TRUE(panes->readout().isEmpty());
    EXPECT_TRUE(child<QLabel>("readout")->text().isEmpty());
}

// The Frames tab beside the passes lists the frames of the view, and follows it.
TEST_F(HistoryWindowTest, TheFramesTabListsTheFramesInView)
{
    open(sampleArchive());
    auto* lists = child<QTabWidget>("historyLists");
    // Three tabs: passes first, then frames, then stations.
    ASSERT_EQ(lists->count(), 3);
    EXPECT_EQ(lists->tabText(1), QStringLiteral("Frames"));
    EXPECT_EQ(lists->tabText(2), QStringLiteral("Stations"));
    lists->setCurrentIndex(1);
    const auto* frames = child<QTableView>("frameTable");
    passTable()->selectRow(0);
    waitSettled();
    const ArchivePass& pass = qobject_cast<PassTableModel*>(passTable()->model())->pass(0);
    // Lets the frame tab send its query before the wait checks isSettled.
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return frames->model()->rowCount() > 0 && window->isSettled(); }));
    // The frames are fetched a page at a time, and the first page holds at most 500 rows.
    EXPECT_LE(frames->model()->rowCount(), 500) << "one page until scrolled";
    // At least as many rows as the pass has frames.
    EXPECT_GE(frames->model()->rowCount(), pass.frames);
    bool stationSeen = false;
    for (int row = 0; row < frames->model()->rowCount(); ++row)
        stationSeen |=
            frames->model()->index(row, FrameTableModel::ReceptionsColumn).data().toString().contains(pass.station);
    EXPECT_TRUE(stationSeen);

    // Ctrl+C: the selected rows, as tab-separated lines under the headings.
    auto* list = child<QTableView>("frameTable");
    list->selectionModel()->select(QItemSelection(frames->model()->index(0, 0), frames->model()->index(1, 0)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    const auto* model = qobject_cast<const FrameTableModel*>(frames->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), model->tabSeparated({0, 1}));
    // Three line breaks: the heading and the two rows, each ending in one.
    EXPECT_EQ(QGuiApplication::clipboard()->text().count(QLatin1Char('\n')), 3);

    // "Export frames…": the frames in view as the archive's CSV, written in the background.
    const QString csv = dir.filePath(QStringLiteral("frames.csv"));
    chooser->answers = {{FileChoice::Chosen, {csv}}};
    trigger("exportFramesAction");
    waitSettled();
    EXPECT_EQ(window->statusText(), csv + QStringLiteral(" has been written"));
    // trimmed drops the last line break, so the split gives the heading and one line per frame.
    const QList<QByteArray> lines = readAll(csv).trimmed().split('\n');
    ASSERT_GT(lines.size(), 1);
    EXPECT_EQ(lines.size() - 1, model->rowCount()) << "a line per frame in view under the headings";
}

// A click on a heading sorts the frames in view, a second the other way, and shows the top.
TEST_F(HistoryWindowTest, ClickingAFramesHeadingSortsTheFramesInView)
{
    open(sampleArchive());
    child<QTabWidget>("historyLists")->setCurrentIndex(1);
    auto* list = child<QTableView>("frameTable");
    const QAbstractItemModel* frames = list->model();
    ASSERT_TRUE(waitUntil([&] { return frames->rowCount() > 100 && window->isSettled(); }));
    // Scrolled to the bottom first, so the check below shows that sorting goes back to the top.
    list->scrollToBottom();
    QHeaderView* header = list->horizontalHeader();
    const int column = FrameTableModel::VoltageColumn;
    const QPoint heading(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                         header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
    EXPECT_EQ(header->sortIndicatorSection(), column);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Sorting asks the archive for a new page; the events are processed so that query goes out
    // before the wait.
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return frames->rowCount() > 1 && window->isSettled(); }));
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    std::vector<double> voltages;
    for (int row = 0; row < frames->rowCount(); ++row)
        voltages.push_back(QLocale().toDouble(frames->index(row, column).data().toString()));
    // Sorted in reverse iterator order means the voltages fall from top to bottom.
    EXPECT_TRUE(std::is_sorted(voltages.rbegin(), voltages.rend()));
    QString error;
    const auto archive = ArchiveReader::open(sampleArchive(), &error);
    ASSERT_TRUE(archive) << error.toStdString();
    SamplePosition after;
    // The frame with the highest voltage over all reception times from 0 to T0*2, which reaches
    // past every sample. The last argument sets the order.
    const auto first =
        archive->samplePage(TimeBase::Reception, 0, T0 * 2, {}, after, 1, {SampleOrder::Value, VoltageChannel, true});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(frames->index(0, FrameTableModel::BytesColumn).data().toString(),
              QString::fromLatin1(first.front().bytes.toHex(' ')))
        << "the highest voltage of all the frames first";
}

TEST_F(HistoryWindowTest, ThePickedPassZoomsAgainOnClickEnterAndDoubleClick)
{
    open(sampleArchive());
    QTableView* table = passTable();
    table->selectRow(3);
    waitSettled();
    const PaneStack& panes = chart()->panes();
    const TimeRange picked = panes.view();
    ASSERT_FALSE(panes.showsAll());
    // The centre of row 3, column 1, in the table's viewport.
    const QPoint onRow = table->visualRect(table->model()->index(3, 1)).center();
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"click", [&] { QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, onRow); }},
        {"Enter", [&] { QTest::keyClick(table, Qt::Key_Return); }},
        {"double click", [&] { QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, onRow); }},
    };
    // Each way starts from the whole view, so a return to the pass's view shows that the way
    // zoomed.
    for (const auto& [way, act] : ways) {
        chart()->showAll();
        waitSettled();
        ASSERT_TRUE(panes.showsAll());
        act();
        waitSettled();
        EXPECT_EQ(panes.view(), picked) << way;
    }
}

TEST_F(HistoryWindowTest, TheStationFilterAndTheSatelliteClockKeepTheFramesInView)
{
    open(sampleArchive());
    const auto* model = qobject_cast<PassTableModel*>(passTable()->model());
    int southRow = 0;
    // Finds the first south pass in the list's order.
    while (model->pass(southRow).station != QStringLiteral("south"))
        ++southRow;
    passTable()->selectRow(southRow);
    waitSettled();
    const PaneStack& panes = chart()->panes();
    const TimeRange view = panes.view();
    const ArchivePass pass = model->pass(southRow);

    child<QComboBox>("stationFilter")->setCurrentIndex(2);
    waitSettled();
    EXPECT_EQ(panes.view(), view) << "the south pass stays in view";

    // At the satellite's clock the view shows the same frames: those of the pass.
    child<QCheckBox>("satelliteClockCheck")->setChecked(true);
    waitSettled();
    QString error;
    const auto archive = ArchiveReader::open(sampleArchive(), &error);
    // The satellite-clock range of south's frames received in the pass's view.
    const auto clocks = archive->timeExtentAt(TimeBase::SatelliteClock, TimeBase::Reception, view.fromMs, view.toMs,
                                              QStringLiteral("south"));
    ASSERT_TRUE(clocks);
    EXPECT_FALSE(panes.showsAll());
    EXPECT_LE(panes.view().fromMs, clocks->first);
    EXPECT_GE(panes.view().toMs, clocks->second);
    // The bound allows twice the pass's length plus 20 s.
    EXPECT_LT(panes.view().span(), (pass.endMs - pass.startMs) * 2 + 20'000);
}

TEST_F(HistoryWindowTest, RemembersItsSizeSplitterChannelsSortingAndStation)
{
    const QString ini = dir.filePath(QStringLiteral("dialogs.ini"));
    // The window gets a settings file in the test's folder, so a second window can read back what
    // the first stored.
    const auto openRemembering = [&] {
        window = std::make_unique<HistoryWindow>(sampleArchive(), PassGapMs,
                                                 std::make_unique<QSettings>(ini, QSettings::IniFormat));
        window->show();
        waitSettled();
    };
    openRemembering();
    window->resize(1300, 650);
    child<QSplitter>("historySplitter")->setSizes({600, 280});
    const QList<int> sizes = child<QSplitter>("historySplitter")->sizes();
    child<QCheckBox>("temperatureCheck")->setChecked(false);
    passTable()->sortByColumn(PassTableModel::FramesColumn, Qt::DescendingOrder);
    child<QTableView>("frameTable")->sortByColumn(FrameTableModel::MessageColumn, Qt::DescendingOrder);
    child<QComboBox>("stationFilter")->setCurrentIndex(2);
    waitSettled();
    // The state must be stored by the time the first window is destroyed.
    window.reset();

    openRemembering();
    EXPECT_EQ(window->size(), QSize(1300, 650));
    EXPECT_EQ(child<QSplitter>("historySplitter")->sizes(), sizes);
    EXPECT_FALSE(child<QCheckBox>("temperatureCheck")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("voltageCheck")->isChecked());
    EXPECT_EQ(chart()->panes().paneCount(), 2);
    EXPECT_EQ(passTable()->horizontalHeader()->sortIndicatorSection(), int(PassTableModel::FramesColumn));
    EXPECT_EQ(passTable()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    const auto* frames = qobject_cast<const FrameTableModel*>(child<QTableView>("frameTable")->model());
    EXPECT_EQ(frames->sortColumn(), int(FrameTableModel::MessageColumn));
    EXPECT_EQ(frames->sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(child<QComboBox>("stationFilter")->currentText(), QStringLiteral("south"));
    // The remembered station filter and the sorting by frames, most first, both hold in the rows.
    EXPECT_EQ(passTable()->model()->rowCount(), samplePasses("south").size());
    for (int row = 1; row < passTable()->model()->rowCount(); ++row)
        ASSERT_GE(cell(row - 1, 3).toInt(), cell(row, 3).toInt());
}

TEST_F(HistoryWindowTest, ALongStatusKeepsBothEndsAndShowsAllInItsTooltip)
{
    open(sampleArchive());
    // A folder named by 200 n's does not exist. The export fails with a status far too long to
    // show whole.
    const QString nowhere = dir.filePath(QString(200, QLatin1Char('n')) + QStringLiteral("/view.csv"));
    chooser->answers = {{FileChoice::Chosen, {nowhere}}};
    trigger("exportCsvAction");
    waitSettled();
    const auto* status = child<ElidedLabel>("historyStatus");
    EXPECT_EQ(status->toolTip(), window->statusText());
    // U+2026 is the ellipsis that stands for the text left out.
    EXPECT_TRUE(status->text().contains(QChar(0x2026))) << status->text().toStdString();
    // The first and last 8 characters are the same as in the full text.
    EXPECT_EQ(status->text().left(8), window->statusText().left(8));
    EXPECT_EQ(status->text().right(8), window->statusText().right(8));
}

TEST(HistoryFromTheMainWindow, ArchiveHistoryOpensOneWindowOnTheConfiguredArchive)
{
    QTemporaryDir dir;
    MainWindow main;
    Settings settings;
    // Both folders are set before applySettings; the archive is the shared sample archive.
    settings.imageFolder = dir.path();
    settings.archive = sampleArchive();
    main.applySettings(settings);
    QAction* history = main.findChild<QAction*>(QStringLiteral("historyAction"));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->text(), QStringLiteral("History…"));
    history->trigger();
    // A second trigger does not open a second window.
    history->trigger();
    const QList<HistoryWindow*> opened = main.findChildren<HistoryWindow*>();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front()->isWindow());
    EXPECT_TRUE(opened.front()->isVisible());
    const auto* passes = opened.front()->findChild<QTableView*>(QStringLiteral("passTable"));
    EXPECT_TRUE(waitUntil([&] { return passes->model()->rowCount() > 0; }));
    // The window reads the configured archive: one pass per sample log of both stations.
    EXPECT_EQ(passes->model()->rowCount(),
              samplePasses(QStringLiteral("north")).size() + samplePasses(QStringLiteral("south")).size());
}

}  // namespace
