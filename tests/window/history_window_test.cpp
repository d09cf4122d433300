#include "archive/archive_import.h"
#include "archive/archive_reader.h"
#include "settings/settings.h"
#include "window/history_chart.h"
#include "window/history_window.h"
#include "history/pass_table_model.h"
#include "live_wait.h"
#include "log_builder.h"
#include "window_fixture.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tuvrak;
using namespace logbuilder;

namespace {
constexpr qint64 PassGapMs = 10 * 60 * 1000;
constexpr qint64 T0 = 1439976000000;  // 2015-08-19 09:20:00 UTC

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QStringList samplePasses(const QString& station)
{
    QDir folder(QStringLiteral(TUVRAK_SAMPLES_DIR "/") + station);
    QStringList paths;
    for (const QString& name : folder.entryList({QStringLiteral("*.kss")}, QDir::Files, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The samples of both stations in one archive, made once for all tests that only read it.
const QString& sampleArchive()
{
    static QTemporaryDir dir;
    static const QString location = [] {
        const QString path = dir.filePath(QStringLiteral("samples.sqlite"));
        for (const char* station : {"north", "south"}) {
            const ImportReport report = importLogs(path, QLatin1String(station), PassGapMs, samplePasses(QLatin1String(station)));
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
        window = std::make_unique<HistoryWindow>(location, PassGapMs);
        auto scripted = std::make_unique<ScriptedFileChooser>();
        chooser = scripted.get();
        window->setFileChooser(std::move(scripted));
        window->resize(1200, 700);
        window->show();
        waitSettled();
    }
    void waitSettled()
    {
        // The questions a step asks go out before the window can say it is settled.
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return window->isSettled(); })) << "the archive's answers did not come";
    }
    template <typename W>
    W* child(const char* name) const
    {
        W* found = window->findChild<W*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void trigger(const char* name) { child<QAction>(name)->trigger(); }
    HistoryChart* chart() const { return child<HistoryChart>("historyChart"); }
    QTableView* passTable() const { return child<QTableView>("passTable"); }
    QString cell(int row, int column) const
    {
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
    ASSERT_EQ(stations->count(), 3);
    EXPECT_EQ(stations->itemText(1), QStringLiteral("north"));
    EXPECT_EQ(stations->itemText(2), QStringLiteral("south"));

    const PaneStack& panes = chart()->panes();
    ASSERT_EQ(panes.paneCount(), 3);
    EXPECT_TRUE(panes.showsAll());
    for (int pane = 0; pane < panes.paneCount(); ++pane) {
        // A line per pass; passes that both stations heard at once are one.
        EXPECT_GE(panes.lineRuns(pane).size(), size_t(samplePasses("north").size())) << pane;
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
    table->selectRow(4);
    waitSettled();
    const PaneStack& panes = chart()->panes();
    const ArchivePass& pass = qobject_cast<PassTableModel*>(table->model())->pass(4);
    const TimeRange view = panes.view();
    EXPECT_FALSE(panes.showsAll());
    EXPECT_LE(view.fromMs, pass.startMs);
    EXPECT_GE(view.toMs, pass.endMs);
    EXPECT_LT(view.span(), (pass.endMs - pass.startMs) * 12 / 10 + 10'000) << "the pass and a little room";
    // The pass's frames, and no other pass's, in every pane: one line each.
    for (int pane = 0; pane < panes.paneCount(); ++pane)
        EXPECT_EQ(panes.lineRuns(pane).size(), 1u) << pane;

    // Sorting by frames, most first; the picked pass stays picked, and the view on it.
    const auto* model = qobject_cast<PassTableModel*>(table->model());
    const qint64 picked = pass.id;
    table->sortByColumn(3, Qt::DescendingOrder);
    for (int row = 1; row < table->model()->rowCount(); ++row)
        ASSERT_GE(cell(row - 1, 3).toInt(), cell(row, 3).toInt());
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(model->pass(selected.front().row()).id, picked);
    EXPECT_TRUE(table->viewport()->rect().intersects(table->visualRect(selected.front())));
    waitSettled();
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
    const int withoutClock = archive->framesWithoutClock(view.fromMs, view.toMs);
    EXPECT_GT(withoutClock, 100);
    EXPECT_EQ(leftOut->text(), QStringLiteral("%1 frames without the satellite's clock left out").arg(withoutClock));
    EXPECT_EQ(view, extentRange(archive->timeExtent(TimeBase::SatelliteClock)->first,
                                archive->timeExtent(TimeBase::SatelliteClock)->second));

    // The export stands at the clock too: every frame in it has one.
    const QString csv = dir.filePath(QStringLiteral("clock.csv"));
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
    chooser->answers = {{FileChoice::Chosen, {png}}, {FileChoice::Chosen, {svg}}, {FileChoice::Cancelled, {}}};

    trigger("exportPictureAction");
    EXPECT_EQ(window->statusText(), png + QStringLiteral(" has been written"));
    const QImage picture(png);
    EXPECT_EQ(picture.size(), chart()->size());
    EXPECT_TRUE(chooser->proposedPaths.front().endsWith(QStringLiteral("history.png")));

    trigger("exportPictureAction");
    EXPECT_EQ(window->statusText(), svg + QStringLiteral(" has been written"));
    const QByteArray drawing = readAll(svg);
    EXPECT_TRUE(drawing.contains("<svg")) << drawing.left(200).toStdString();
    EXPECT_TRUE(drawing.contains("Batt bus voltage (V)"));

    // Cancelled: nothing written, nothing said.
    window->statusBar()->clearMessage();
    trigger("exportPictureAction");
    EXPECT_EQ(window->statusText(), QString());
}

// The frames in view, once each however many stations heard them, with empty cells for the fields
// a layout lacks.
TEST_F(HistoryWindowTest, ExportsTheSamplesInViewAsCsv)
{
    QByteArray full = telemetryContent(53);
    putUInt32(full, 39, quint32(T0 / 1000 - 2));
    putUInt16(full, 44, 2760);
    putUInt16(full, 47, 1722);
    full[49] = 5;
    putText(full, 25, "HELLO \"T1\"; X");
    QByteArray voltageOnly = telemetryContent(27);
    putUInt16(voltageOnly, 24, 2700);
    QByteArray noMessage = telemetryContent(36);
    putUInt32(noMessage, 22, quint32(T0 / 1000 + 8));
    putUInt16(noMessage, 27, 2750);
    putUInt16(noMessage, 30, 1608);
    noMessage[32] = 7;
    const QString location = dir.filePath(QStringLiteral("archive.sqlite"));
    const QString north = writeFile(dir.filePath(QStringLiteral("north.kss")),
                                    textStampFrame(T0) + kissFrame(full) + textStampFrame(T0 + 5'000) + kissFrame(voltageOnly)
                                        + textStampFrame(T0 + 10'000) + kissFrame(noMessage) + textStampFrame(T0 + 3'600'000)
                                        + kissFrame(voltageOnly));
    const QString south = writeFile(dir.filePath(QStringLiteral("south.kss")), textStampFrame(T0 + 300) + kissFrame(full));
    ASSERT_TRUE(importLogs(location, QStringLiteral("north"), PassGapMs, {north}).failures.isEmpty());
    ASSERT_TRUE(importLogs(location, QStringLiteral("south"), PassGapMs, {south}).failures.isEmpty());

    open(location);
    chart()->showRange({T0, T0 + 20'000});
    waitSettled();
    const QString csv = dir.filePath(QStringLiteral("view.csv"));
    chooser->answers = {{FileChoice::Chosen, {csv}}};
    trigger("exportCsvAction");
    waitSettled();
    EXPECT_EQ(window->statusText(), csv + QStringLiteral(" has been written"));
    EXPECT_TRUE(chooser->proposedPaths.front().endsWith(QStringLiteral("history.csv")));
    EXPECT_EQ(QString::fromUtf8(readAll(csv)).toStdString(),
              "Received (UTC);timestamp        ;Batt bus voltage ;OBC temperature  ;cmd counter      ;Message;Stations;\r\n"
              "2015-08-19T09:20:00.000Z;1439975998.00;8.03;19.86;5.00;\"HELLO \"\"T1\"\"; X\";north south;\r\n"
              "2015-08-19T09:20:05.000Z;;7.85;;;;north;\r\n"
              "2015-08-19T09:20:10.000Z;1439976008.00;8.00;0.15;7.00;;north;\r\n");

    // Pointing at the voltage-only frame names its time, its value and its station.
    window->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const PaneStack& panes = chart()->panes();
    const QPointF at(panes.timeScale().x(double(T0 + 5'000)), panes.plotRect(0).center().y());
    QMouseEvent move(QEvent::MouseMove, at, chart()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart(), &move);
    const QLabel* readout = child<QLabel>("readout");
    ASSERT_TRUE(waitUntil([&] { return !readout->text().isEmpty(); }));
    EXPECT_EQ(readout->text(), QStringLiteral("8/19/2015 09:20:05.000 UTC   Batt bus voltage 7.85 V   north"));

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
    ASSERT_TRUE(importLogs(location, QStringLiteral("north"), PassGapMs, north.first(8)).failures.isEmpty());
    open(location);
    const PaneStack& panes = chart()->panes();
    const TimeRange before = *panes.extent();
    chart()->showRange({before.toMs - 3'600'000, before.toMs});
    waitSettled();

    ASSERT_TRUE(importLogs(location, QStringLiteral("north"), PassGapMs, north.mid(8, 4)).failures.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return passTable()->model()->rowCount() == 12 && window->isSettled(); }));
    const TimeRange grown = *panes.extent();
    EXPECT_GT(grown.toMs, before.toMs);
    EXPECT_EQ(panes.view(), (TimeRange{grown.toMs - 3'600'000, grown.toMs}));

    const TimeRange early{before.fromMs + 600'000, before.fromMs + 4'200'000};
    chart()->showRange(early);
    ASSERT_TRUE(importLogs(location, QStringLiteral("north"), PassGapMs, north.mid(12)).failures.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return passTable()->model()->rowCount() == north.size() && window->isSettled(); }));
    EXPECT_EQ(panes.view(), early);
}

TEST_F(HistoryWindowTest, AnArchiveThatCannotBeOpenedIsNamedInTheStatusLine)
{
    const QString notAnArchive = dir.filePath(QStringLiteral("notes.sqlite"));
    QFile file(notAnArchive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("these are notes, not a database\n");
    file.close();
    open(notAnArchive);
    EXPECT_TRUE(window->statusText().contains(notAnArchive)) << window->statusText().toStdString();
    EXPECT_FALSE(chart()->panes().extent());
}

TEST(HistoryFromTheMainWindow, ArchiveHistoryOpensOneWindowOnTheConfiguredArchive)
{
    QTemporaryDir dir;
    MainWindow main;
    Settings settings;
    settings.imageFolder = dir.path();
    settings.archive = sampleArchive();
    main.applySettings(settings);
    QAction* history = main.findChild<QAction*>(QStringLiteral("historyAction"));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->text(), QStringLiteral("History…"));
    history->trigger();
    history->trigger();
    const QList<HistoryWindow*> opened = main.findChildren<HistoryWindow*>();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front()->isWindow());
    EXPECT_TRUE(opened.front()->isVisible());
    const auto* passes = opened.front()->findChild<QTableView*>(QStringLiteral("passTable"));
    EXPECT_TRUE(waitUntil([&] { return passes->model()->rowCount() > 0; }));
    EXPECT_EQ(passes->model()->rowCount(), samplePasses(QStringLiteral("north")).size() + samplePasses(QStringLiteral("south")).size());
}

}  // namespace
