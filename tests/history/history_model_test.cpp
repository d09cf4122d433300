/*
 * Tests HistoryModel on archives that importLogs fills with generated pass logs of ten frames a
 * minute apart under a station name. The model answers asynchronously, so each step that asks
 * something waits for isSettled through waitUntil. It then reads the latest emission a QSignalSpy
 * caught on overviewChanged, columnsChanged or statusChanged. Covered: overview and passes,
 * columns for a view, station and time-base changes that drop older answers, change marks, picking
 * and comparing passes, crosshair readouts, CSV export, trouble and retry, kept views, and the
 * frame table paged and sorted in the archive.
 */
#include "archive/archive_csv.h"
#include "archive_fixture.h"
#include "history/history_model.h"
#include "history/history_readout.h"
#include "live_wait.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace archivetest;

namespace {
constexpr qint64 HourMs = 3'600'000;
// T0 in whole seconds, the satellite clock value the first pass starts from.
constexpr quint32 Clock = quint32(T0 / 1000);

// A pass of ten frames a minute apart, starting hours after T0, as one station's log.
QString passFile(const TestArchive& archive, int hours)
{
    QString path = archive.dir.filePath(QStringLiteral("pass%1.kss").arg(hours));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The clock moves on by the same hours as the reception time, so both time bases run together;
    // a failed open is reported but the path is still returned.
    file.write(passLog(T0 + hours * HourMs, Clock + quint32(hours * 3600)));
    return path;
}

void importPasses(const TestArchive& archive, std::initializer_list<int> hours, const char* station = "north")
{
    QStringList logs;
    for (const int h : hours)
        logs.append(passFile(archive, h));
    // All logs of one call go to one station, split into passes by PassGapMs; any failure text
    // stops the test.
    const ImportReport report = importLogs(archive.location, QLatin1String(station), PassGapMs, logs);
    ASSERT_TRUE(report.failures.isEmpty()) << report.failures.join(QLatin1Char('\n')).toStdString();
}

class HistoryModelTest : public ::testing::Test {
protected:
    void open()
    {
        // The spies attach right after construction and still count the first overview, so it
        // arrives while waitSettled runs.
        model = std::make_unique<HistoryModel>(archive.location);
        overviews = std::make_unique<QSignalSpy>(model.get(), &HistoryModel::overviewChanged);
        columns = std::make_unique<QSignalSpy>(model.get(), &HistoryModel::columnsChanged);
        statuses = std::make_unique<QSignalSpy>(model.get(), &HistoryModel::statusChanged);
        waitSettled();
    }
    void waitSettled()
    {
        ASSERT_TRUE(waitUntil([&] { return model->isSettled(); })) << "no answer came";
    }
    // Each reads argument 0 of the spy's latest emission, so the spy must not be empty.
    HistoryOverview lastOverview() const { return overviews->constLast().at(0).value<HistoryOverview>(); }
    HistoryColumns lastColumns() const { return columns->constLast().at(0).value<HistoryColumns>(); }
    QString lastStatus() const { return statuses->constLast().at(0).toString(); }

    TestArchive archive;
    std::unique_ptr<HistoryModel> model;
    std::unique_ptr<QSignalSpy> overviews, columns, statuses;
};

TEST_F(HistoryModelTest, ShowsTheArchivesPassesAndTheColumnsOfTheView)
{
    importPasses(archive, {0, 3});
    importPasses(archive, {3}, "south");
    open();
    // Passes north 0, north 3 and south 3 make three rows; the extent ends at the last pass's
    // tenth frame, 3 hours 9 minutes after T0.
    ASSERT_EQ(overviews->size(), 1);
    const HistoryOverview overview = lastOverview();
    EXPECT_EQ(overview.stations, (QStringList{QStringLiteral("north"), QStringLiteral("south")}));
    ASSERT_TRUE(overview.extent);
    EXPECT_EQ(*overview.extent, extentRange(T0, T0 + 3 * HourMs + 9 * 60'000));
    EXPECT_EQ(model->passes().rowCount(), 3);

    model->setChannels({VoltageChannel, CounterChannel});
    // setChannels alone asks nothing while no view has been set.
    EXPECT_TRUE(columns->isEmpty()) << "no view yet, nothing to ask";
    model->setView({T0, T0 + 10 * 60'000}, 10);
    waitSettled();
    ASSERT_EQ(columns->size(), 1);
    const HistoryColumns answer = lastColumns();
    ASSERT_EQ(answer.channels.size(), 2u);
    EXPECT_EQ(answer.channels[0].first, VoltageChannel);
    int frames = 0;
    for (const TimeColumn& column : answer.channels[0].second)
        frames += column.frames;
    // The view covers only the first pass's ten minutes, so its ten frames are spread over the
    // columns.
    EXPECT_EQ(frames, 10);

    // One station's passes; the station picked stays among the stations.
    QSignalSpy scopes(model.get(), &HistoryModel::scopeChanged);
    // A station with no passes still becomes the scope: no rows, no extent, yet listed among the
    // stations.
    model->setStation(QStringLiteral("west"));
    waitSettled();
    EXPECT_EQ(scopes.size(), 1);
    EXPECT_EQ(model->passes().rowCount(), 0);
    EXPECT_FALSE(lastOverview().extent);
    EXPECT_TRUE(lastOverview().stations.contains(QStringLiteral("west")));
}

TEST_F(HistoryModelTest, AnswersToAnEarlierScopeAreNeverShown)
{
    importPasses(archive, {0});
    open();
    model->setChannels({VoltageChannel});
    model->setView({T0, T0 + HourMs}, 50);
    // The time base changes before the view's answer is shown; that answer belongs to the earlier
    // scope, so no columns are emitted.
    model->setTimeBase(TimeBase::SatelliteClock);
    waitSettled();
    EXPECT_TRUE(columns->isEmpty());
    model->setView({T0, T0 + HourMs}, 50);
    waitSettled();
    ASSERT_EQ(columns->size(), 1);
    EXPECT_EQ(lastColumns().withoutClock, 1) << "the fifth frame of a pass has no clock";
}

TEST_F(HistoryModelTest, OnlyTheNewestOfManyQuestionsNeedsAnAnswer)
{
    importPasses(archive, {0, 3});
    HistoryQueries queries(archive.location);
    std::vector<qint64> answered;
    QObject::connect(&queries, &HistoryQueries::columnsReady,
                     [&](const HistoryColumns& answer) { answered.push_back(answer.serial); });
    qint64 newest = 0;
    // Thirty questions in a row, each returning its serial; the last serial is the one that must
    // be answered.
    for (int i = 0; i < 30; ++i)
        newest = queries.askColumns({}, {T0 + i * 60'000, T0 + 4 * HourMs}, 200, {VoltageChannel, TemperatureChannel});
    EXPECT_FALSE(queries.isIdle());
    ASSERT_TRUE(waitUntil([&] { return queries.isIdle(); }));
    ASSERT_FALSE(answered.empty());
    EXPECT_EQ(answered.back(), newest);
    // Answers may skip questions but arrive in the order asked, the newest last.
    EXPECT_TRUE(std::is_sorted(answered.begin(), answered.end()));
    EXPECT_LE(answered.size(), 30u);
}

TEST_F(HistoryModelTest, NewFramesAreSeenAsTheyAreArchived)
{
    importPasses(archive, {0});
    {
        // The mark stays while nothing is written and moves when frames are.
        QString error;
        const auto reader = ArchiveReader::open(archive.location, &error);
        ASSERT_TRUE(reader) << error.toStdString();
        // The mark read from an open reader shows whether the archive was written since.
        const qint64 before = reader->changeMark();
        EXPECT_EQ(reader->changeMark(), before);
        importPasses(archive, {3});
        EXPECT_NE(reader->changeMark(), before);
    }
    open();
    EXPECT_EQ(model->passes().rowCount(), 2);
    // The later passes at 6 and 9 hours are picked up without reopening, and the selected pass
    // stays on row 1.
    model->passes().setSelectedPass(model->passes().pass(1).id);
    importPasses(archive, {6, 9});
    ASSERT_TRUE(waitUntil([&] { return model->passes().rowCount() == 4; }));
    EXPECT_EQ(model->passes().selectedRow(), 1);
    EXPECT_EQ(*lastOverview().extent, extentRange(T0, T0 + 9 * HourMs + 9 * 60'000));
}

TEST_F(HistoryModelTest, PickingAPassShowsItWithRoomAround)
{
    importPasses(archive, {0});
    open();
    // pickPass both selects row 0 and returns the range to show: a twentieth of the 540,000 ms
    // pass is 27,000 ms on each side.
    const std::optional<TimeRange> range = model->pickPass(0);
    ASSERT_TRUE(range);
    // Nine minutes and a twentieth of that on either side.
    EXPECT_EQ(*range, (TimeRange{T0 - 27'000, T0 + 9 * 60'000 + 27'000}));
    EXPECT_EQ(model->passes().selectedRow(), 0);
}

TEST_F(HistoryModelTest, PassesComparedAreReadAndLaidOverEachOtherAtTheirStart)
{
    importPasses(archive, {0, 3});
    importPasses(archive, {5}, "south");
    open();
    model->setChannels({VoltageChannel, CounterChannel});
    QSignalSpy ready(&model->comparison(), &PassComparison::ready);
    QSignalSpy refused(&model->comparison(), &PassComparison::refused);
    // Rows 0 and 2 are the north pass at T0 and the south pass five hours later.
    model->comparePasses({0, 2});
    waitSettled();
    ASSERT_EQ(ready.size(), 1);
    const PassOverlay& overlay = model->comparison().overlay();
    ASSERT_EQ(overlay.passes().size(), 2u);
    EXPECT_EQ(overlay.passes()[1].station, QStringLiteral("south"));
    for (const int pass : {0, 1}) {
        // Ten frames a minute apart from the pass's start, whichever day and station.
        const std::vector<OverlayPoint>& points = overlay.points(pass, VoltageChannel);
        ASSERT_EQ(points.size(), 10u) << pass;
        // Seconds count from each pass's own start, so both passes run from 0 to 540.
        EXPECT_NEAR(points.front().seconds, 0, 1) << pass;
        EXPECT_NEAR(points.back().seconds, 540, 1) << pass;
        EXPECT_EQ(overlay.points(pass, CounterChannel).size(), 9u) << "the fifth frame has no counter";
    }

    // A single pass is refused with a message, and the overlay from before is kept.
    model->comparePasses({1});
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.constLast().at(0).toString(), QStringLiteral("Pick two or more passes to compare"));
    EXPECT_EQ(model->comparison().overlay().passes().size(), 2u) << "the overlay shown stays";
}

TEST_F(HistoryModelTest, TheCrosshairNamesTheFrameNearestInTimeOrItsFullColumns)
{
    importPasses(archive, {0});
    open();
    QSignalSpy readouts(model.get(), &HistoryModel::readoutChanged);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Two frames in the voltage column, one in the counter's: the columns at once, then the frame
    // nearest in time with every channel it has, the column's range beside the value.
    const std::vector<CrosshairColumn> crossed{
        {VoltageChannel, TimeColumn{volts(1401), volts(1410), 2, T0 + 60'000, T0 + 120'000}},
        {TemperatureChannel, std::nullopt},
        {CounterChannel, TimeColumn{3, 3, 1, T0 + 60'000, T0 + 60'000}}};
    // The first readout comes at once from the columns given; the second comes after the archive
    // is asked for the frame nearest T0 + 70,000 ms, the one at T0 + 60,000 ms, shown as 09:21:00.
    model->pointAt(T0 + 70'000, crossed, english);
    ASSERT_EQ(readouts.size(), 1);
    EXPECT_EQ(readouts.constLast().at(0).toString(), columnReadout(crossed, ValueText(english)));
    ASSERT_TRUE(waitUntil([&] { return readouts.size() == 2; }));
    const QString nearest = readouts.constLast().at(0).toString();
    EXPECT_TRUE(
        nearest.startsWith(QStringLiteral("8/19/2015 09:21:00.000 UTC   Batt bus voltage 4.09 V (4.09 - 4.11)")))
        << nearest.toStdString();
    EXPECT_TRUE(nearest.endsWith(QStringLiteral("   north"))) << nearest.toStdString();

    // Gone before its answer came: the answer is not shown.
    model->pointAt(T0 + 70'000, crossed, english);
    // pointAway before the answer arrives: the last readout is empty and the answer is not shown.
    model->pointAway();
    waitSettled();
    EXPECT_EQ(readouts.constLast().at(0).toString(), QString());

    // Columns too full to read: their span and ranges only.
    const std::vector<CrosshairColumn> full{{VoltageChannel, TimeColumn{7.5, 8.5, 5000, T0, T0 + HourMs}}};
    // A column of 5000 frames is too full to name one; the readout gives the span, the value range
    // and the count.
    model->pointAt(T0 + 1000, full, english);
    waitSettled();
    EXPECT_EQ(
        readouts.constLast().at(0).toString(),
        QStringLiteral("8/19/2015 09:20:00 - 8/19/2015 10:20:00 UTC   Batt bus voltage 7.50 - 8.50 V   5000 frames"));
}

TEST_F(HistoryModelTest, ExportsTheSamplesInViewAsCsv)
{
    importPasses(archive, {0, 3});
    importPasses(archive, {0}, "south");
    open();
    const TimeRange view{T0 + 2 * 60'000, T0 + 3 * HourMs + 5 * 60'000};
    model->setView(view, 100);
    const QString path = archive.dir.filePath(QStringLiteral("view.csv"));
    model->exportCsv(path, QLocale::c());
    // The export is said at once; the written message follows when it settles.
    EXPECT_EQ(lastStatus(), QStringLiteral("writing %1").arg(path));
    waitSettled();
    EXPECT_EQ(lastStatus(), path + QStringLiteral(" has been written"));

    QString error;
    const auto reader = ArchiveReader::open(archive.location, &error);
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    // The expected bytes come from writeArchiveCsv over the same range on the reception base, so
    // the model's file must match them byte for byte.
    ASSERT_TRUE(
        writeArchiveCsv(expected, *reader, TimeBase::Reception, view.fromMs, view.toMs, {}, ValueText(QLocale::c())));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray csv = written.readAll();
    EXPECT_EQ(csv, expected.data());
    // Frames at minutes 2 to 9 of the first pass and 0 to 4 of the second: the view's end is not
    // included, and the south copy of the first pass adds no line.
    EXPECT_EQ(csv.count('\n'), 1 + 8 + 5) << "a header, the rest of the first pass and the start of the second";

    const QString nowhere = archive.dir.filePath(QStringLiteral("no/such/folder/view.csv"));
    // A folder that does not exist makes the export fail, with the reason after the path.
    model->exportCsv(nowhere, QLocale::c());
    waitSettled();
    EXPECT_TRUE(lastStatus().startsWith(nowhere + QStringLiteral(" could not be written: ")))
        << lastStatus().toStdString();
}

TEST_F(HistoryModelTest, AnArchiveThatCannotBeOpenedIsSaidOnce)
{
    if (TestArchive::onPostgres())
        GTEST_SKIP() << "a file that is not a database";
    // A text file at the archive's location, which cannot be opened as an archive.
    QFile notes(archive.location);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("these are notes, not a database\n");
    notes.close();
    open();
    EXPECT_TRUE(overviews->isEmpty());
    ASSERT_EQ(statuses->size(), 1);
    EXPECT_TRUE(
        lastStatus().startsWith(QStringLiteral("Cannot open the archive ") + archive.location + QStringLiteral(": ")))
        << lastStatus().toStdString();
    EXPECT_EQ(model->trouble(), lastStatus());
    model->setChannels({VoltageChannel});
    model->setView({T0, T0 + HourMs}, 10);
    waitSettled();
    // Later requests on the broken archive emit no further status.
    EXPECT_EQ(statuses->size(), 1);
}

// A server that cannot be reached is tried again on its own; a file only when asked, and an archive
// put right is read then.
TEST_F(HistoryModelTest, AnArchiveInTroubleIsTriedAgain)
{
    if (TestArchive::onPostgres())
        GTEST_SKIP() << "a SQLite file put right";
    QTcpServer probe;
    // Listening and closing again leaves a local port with nothing listening on it.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    {
        HistoryModel unreachable(QStringLiteral("postgresql://127.0.0.1:%1/nowhere").arg(port));
        QSignalSpy troubles(&unreachable, &HistoryModel::troubleChanged);
        ASSERT_TRUE(troubles.wait(30'000));
        EXPECT_FALSE(unreachable.trouble().isEmpty());
        EXPECT_EQ(unreachable.trouble().count(QStringLiteral("postgresql://")), 1)
            << unreachable.trouble().toStdString();
        // A second trouble signal comes without retry being called.
        ASSERT_TRUE(troubles.wait(30'000)) << "tried again without being asked";
    }

    // A directory where the archive should be is trouble too; it is tried again only on retry,
    // after the directory is replaced by a real archive.
    ASSERT_TRUE(QDir().mkpath(archive.location));
    open();
    EXPECT_FALSE(model->trouble().isEmpty());
    ASSERT_TRUE(QDir(archive.location).removeRecursively());
    importPasses(archive, {0});
    QSignalSpy troubles(model.get(), &HistoryModel::troubleChanged);
    model->retry();
    waitSettled();
    ASSERT_EQ(troubles.size(), 1);
    EXPECT_EQ(troubles.constLast().at(0).toString(), QString());
    EXPECT_EQ(model->passes().rowCount(), 1);
}

// A zoomed view stays on its frames across a change of station or time base.
TEST_F(HistoryModelTest, AKeptViewFollowsItsFramesToTheOtherClock)
{
    importPasses(archive, {0, 3});
    importPasses(archive, {3}, "south");
    open();
    QSignalSpy kept(model.get(), &HistoryModel::rangeKept);
    const TimeRange view{T0 + 3 * HourMs - 60'000, T0 + 3 * HourMs + 10 * 60'000};
    // The south pass covers the whole view, so the view is kept as given.
    model->setStation(QStringLiteral("south"), view);
    waitSettled();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.constLast().at(0).value<TimeRange>(), view);

    // The pass log's clock runs with the reception here; the frame without a clock is left out.
    model->setTimeBase(TimeBase::SatelliteClock, view);
    waitSettled();
    ASSERT_EQ(kept.size(), 2);
    QString error;
    const auto reader = ArchiveReader::open(archive.location, &error);
    const auto clocks = reader->timeExtentAt(TimeBase::SatelliteClock, TimeBase::Reception, view.fromMs, view.toMs,
                                             QStringLiteral("south"));
    ASSERT_TRUE(clocks);
    // On the satellite clock the kept range is the clock extent of the frames that were in view,
    // with room added by withRoom.
    EXPECT_EQ(kept.constLast().at(0).value<TimeRange>(), withRoom(extentRange(clocks->first, clocks->second)));

    // Everything in view: nothing to keep.
    model->setTimeBase(TimeBase::Reception);
    waitSettled();
    // No view is passed, so no range is kept.
    EXPECT_EQ(kept.size(), 2);
}

// The frames in view a page at a time as the list is scrolled down; another view starts again.
TEST_F(HistoryModelTest, TheFramesInViewComeAPageAtATime)
{
    importPasses(archive, {0, 3});
    importPasses(archive, {0}, "south");
    open();
    FrameTableModel& frames = model->frames();
    // Four frames a page, so twenty come in five fetches.
    frames.setPageFrames(4);
    model->setView({T0, T0 + 3 * HourMs + 10 * 60'000}, 100);
    waitSettled();
    ASSERT_EQ(frames.rowCount(), 4);
    while (frames.canFetchMore({})) {
        frames.fetchMore({});
        // A page is asked only once the one before has arrived.
        EXPECT_FALSE(frames.canFetchMore({})) << "one page asked at a time";
        waitSettled();
    }
    // Twenty frames, the first pass's once though both stations heard it.
    ASSERT_EQ(frames.rowCount(), 20);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(frames.data(frames.index(1, FrameTableModel::TimeColumn), Qt::DisplayRole).toString(),
              utcTimeText(T0 + 60'000, ValueText(), true));
    EXPECT_EQ(frames.data(frames.index(1, FrameTableModel::ReceptionsColumn), Qt::DisplayRole).toString(),
              QStringLiteral("north 09:21:00.0, south 09:21:00.0"));
    EXPECT_EQ(frames.data(frames.index(1, FrameTableModel::VoltageColumn), Qt::DisplayRole).toString(),
              ValueText().fixed2(volts(1401)));
    EXPECT_EQ(frames.data(frames.index(4, FrameTableModel::TemperatureColumn), Qt::DisplayRole).toString(), QString())
        << "the frame without the clock has no temperature";
    EXPECT_EQ(frames.headerData(FrameTableModel::TimeColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Time (UTC)"));

    // Another view: its first page only; the channels changing keep the list as it is.
    model->setView({T0 + 3 * HourMs, T0 + 4 * HourMs}, 100);
    waitSettled();
    // A new view drops the rows already fetched and shows only its first page.
    EXPECT_EQ(frames.rowCount(), 4);
    model->setChannels({VoltageChannel});
    waitSettled();
    EXPECT_EQ(frames.rowCount(), 4);

    // Under the model tester, which fetches all there is as it checks.
    QAbstractItemModelTester tester(&frames, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model->setView({T0, T0 + HourMs}, 100);
    ASSERT_TRUE(waitUntil([&] { return model->isSettled() && !frames.canFetchMore({}); }));
    EXPECT_EQ(frames.rowCount(), 10);
}

// A click on a heading sorts the frames in view in the archive: the list starts again at the first
// page in that order and still comes a page at a time; another view keeps the order.
TEST_F(HistoryModelTest, TheFramesInViewSortByAnyColumnAPageAtATime)
{
    importPasses(archive, {0, 3});
    open();
    FrameTableModel& frames = model->frames();
    QAbstractItemModelTester tester(&frames, QAbstractItemModelTester::FailureReportingMode::Fatal);
    frames.setPageFrames(3);
    // Display texts of a column for the rows fetched so far.
    const auto cells = [&](int column) {
        QStringList texts;
        for (int row = 0; row < frames.rowCount(); ++row)
            texts << frames.data(frames.index(row, column), Qt::DisplayRole).toString();
        return texts;
    };
    // Fetches page after page until the model is settled and nothing is left to fetch.
    const auto readAll = [&] {
        return waitUntil([&] {
            if (frames.canFetchMore({}))
                frames.fetchMore({});
            return model->isSettled() && !frames.canFetchMore({});
        });
    };
    model->setView({T0, T0 + 4 * HourMs}, 100);
    waitSettled();

    frames.sort(FrameTableModel::VoltageColumn, Qt::DescendingOrder);
    // Sorting drops the fetched rows at once; the sorted list then comes from its first page.
    EXPECT_EQ(frames.rowCount(), 0) << "the rows of the old order are gone at once";
    ASSERT_TRUE(readAll());
    ASSERT_EQ(frames.rowCount(), 20);
    QStringList voltages;
    // Both passes carry raw voltages 1400 to 1409, so descending order gives each value twice,
    // from 1409 down.
    for (int raw = 1409; raw >= 1400; --raw)
        voltages << ValueText().fixed2(volts(quint16(raw))) << ValueText().fixed2(volts(quint16(raw)));
    EXPECT_EQ(cells(FrameTableModel::VoltageColumn), voltages) << "the two passes' equal values side by side";
    EXPECT_EQ(frames.sortColumn(), int(FrameTableModel::VoltageColumn));
    EXPECT_EQ(frames.sortOrder(), Qt::DescendingOrder);

    // Frames without a temperature come last both ways; the receptions are not sorted by.
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        frames.sort(FrameTableModel::TemperatureColumn, order);
        ASSERT_TRUE(readAll());
        const QStringList temperatures = cells(FrameTableModel::TemperatureColumn);
        ASSERT_EQ(temperatures.size(), 20);
        // The two frames without a temperature, one per pass, sit at rows 18 and 19 in either
        // order.
        EXPECT_EQ(temperatures.mid(18), QStringList({QString(), QString()})) << order;
        EXPECT_EQ(temperatures.indexOf(QString()), 18) << order;
    }
    frames.sort(FrameTableModel::ReceptionsColumn, Qt::AscendingOrder);
    // The receptions column is not sorted by: the sort column stays temperature and the rows stay.
    EXPECT_EQ(frames.sortColumn(), int(FrameTableModel::TemperatureColumn));
    EXPECT_EQ(frames.rowCount(), 20);

    // Another view keeps the order and starts at its first page.
    frames.sort(FrameTableModel::VoltageColumn, Qt::AscendingOrder);
    model->setView({T0 + 3 * HourMs, T0 + 4 * HourMs}, 100);
    ASSERT_TRUE(readAll());
    voltages.clear();
    for (int raw = 1400; raw <= 1409; ++raw)
        voltages << ValueText().fixed2(volts(quint16(raw)));
    EXPECT_EQ(cells(FrameTableModel::VoltageColumn), voltages);
}

// A sample pass as a station recorded it: every frame's layout, length, bytes and reception, and the
// rows copied as tab-separated lines.
TEST_F(HistoryModelTest, TheFramesOfARealPassShowTheirBytesAndReceptions)
{
    // A recorded pass from the samples folder; the view spans a day on each side of T0.
    const QString pass = QStringLiteral(TUVRAK_SAMPLES_DIR "/north/2015-08-19_0948.kss");
    const ImportReport report = importLogs(archive.location, QStringLiteral("north"), PassGapMs, {pass});
    ASSERT_TRUE(report.failures.isEmpty()) << report.failures.join(QLatin1Char('\n')).toStdString();
    open();
    FrameTableModel& frames = model->frames();
    QAbstractItemModelTester tester(&frames, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model->setView({T0 - 24 * HourMs, T0 + 24 * HourMs}, 100);
    ASSERT_TRUE(waitUntil([&] { return model->isSettled() && !frames.canFetchMore({}); }));
    ASSERT_GT(frames.rowCount(), 1);

    const auto text = [&](int row, int column) {
        return frames.data(frames.index(row, column), Qt::DisplayRole).toString();
    };
    const QRegularExpression reception(QStringLiteral("^north (\\d\\d:\\d\\d:\\d\\d)\\.\\d$"));
    for (int row = 0; row < frames.rowCount(); ++row) {
        SCOPED_TRACE(row);
        // The bytes column is hex, so its decoded size must match the length column.
        const QByteArray bytes = QByteArray::fromHex(text(row, FrameTableModel::BytesColumn).toLatin1());
        EXPECT_EQ(text(row, FrameTableModel::LengthColumn), QString::number(bytes.size()));
        EXPECT_GT(text(row, FrameTableModel::LayoutColumn).toInt(), 0);
        // One station heard it, at the time the first column gives.
        const QRegularExpressionMatch match = reception.match(text(row, FrameTableModel::ReceptionsColumn));
        ASSERT_TRUE(match.hasMatch()) << text(row, FrameTableModel::ReceptionsColumn).toStdString();
        EXPECT_TRUE(text(row, FrameTableModel::TimeColumn).contains(match.captured(1) + QLatin1Char('.')));
    }
    EXPECT_EQ(frames.headerData(FrameTableModel::BytesColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Bytes (hex)"));

    // The rows in order whichever way they were selected, under the headings.
    const QStringList lines = frames.tabSeparated({1, 0, frames.rowCount()}).split(QLatin1Char('\n'));
    // Rows 1 and 0 come out as 0 then 1, and rowCount, past the last row, adds no line.
    ASSERT_EQ(lines.size(), 4) << "headings, two rows and the closing newline";
    EXPECT_EQ(lines[0].split(QLatin1Char('\t')).size(), FrameTableModel::ColumnCount);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Time (UTC)\tLayout\tLength\t")));
    for (int row = 0; row < 2; ++row) {
        const QStringList cells = lines[row + 1].split(QLatin1Char('\t'));
        ASSERT_EQ(cells.size(), FrameTableModel::ColumnCount);
        // Tabs inside a cell become spaces, so each line splits into exactly ColumnCount cells.
        for (int column = 0; column < FrameTableModel::ColumnCount; ++column)
            EXPECT_EQ(cells[column], text(row, column).replace(QLatin1Char('\t'), QLatin1Char(' ')));
    }
    EXPECT_TRUE(lines[3].isEmpty());
}

}  // namespace
