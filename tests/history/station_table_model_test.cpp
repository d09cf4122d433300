/*
 * Checks StationTableModel, the sortable table of receiving stations. The tests sort each column
 * either way and check that the sort holds when stations are read again. They check that a
 * selection moves with its station, and the text each cell shows. That includes blank cells for a
 * station never heard, and positions, numbers and dates that take the locale's separator and
 * order. A QAbstractItemModelTester checks every change the model signals and fails the test on a
 * broken one.
 */
#include "history/station_table_model.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
constexpr qint64 T0 = 1439976000000;  // 2015-08-19 09:20:00 UTC
constexpr qint64 Day = 86'400'000;

// Builds a station heard from firstDay to lastDay counted from T0; its latitude and longitude are
// not set here.
ArchiveStation station(const char* name, int firstDay, int lastDay, int passes, qint64 frames, qint64 onlyHere,
                       qint64 stray)
{
    ArchiveStation s;
    s.name = QLatin1String(name);
    s.firstMs = T0 + firstDay * Day;
    s.lastMs = T0 + lastDay * Day;
    s.passes = passes;
    s.frames = frames;
    s.heardOnlyHere = onlyHere;
    s.strayBytes = stray;
    return s;
}

// Three stations heard, one that never was; each column orders them differently.
std::vector<ArchiveStation> fourStations()
{
    ArchiveStation north = station("north", 0, 9, 12, 900, 40, 0);
    north.latitude = 48.2;
    north.longitude = 16.4;
    ArchiveStation south = station("south", 2, 5, 4, 300, 200, 77);
    south.latitude = -33.9;
    south.longitude = 18.4;
    // quiet keeps only its name, as a station never heard. Its time and position cells are
    // expected to be blank.
    ArchiveStation quiet;
    quiet.name = QStringLiteral("quiet");
    return {north, quiet, south, station("west", 1, 12, 30, 100, 0, 5)};
}

QStringList names(const StationTableModel& model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.station(row).name;
    return list;
}

class StationTableModelTest : public ::testing::Test {
protected:
    StationTableModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(StationTableModelTest, SortsByEveryColumnEitherWay)
{
    model.setStations(fourStations());
    EXPECT_EQ(names(model).join(QLatin1Char(' ')), QStringLiteral("north quiet south west"));
    struct Case {
        int column;
        Qt::SortOrder order;
        const char* names;
    };
    // For example, last heard descending takes west's day 12, north's day 9 and south's day 5,
    // with quiet last.
    const Case cases[] = {
        {StationTableModel::NameColumn, Qt::DescendingOrder, "west south quiet north"},
        {StationTableModel::PositionColumn, Qt::AscendingOrder, "quiet west south north"},
        {StationTableModel::FirstHeardColumn, Qt::AscendingOrder, "quiet north west south"},
        {StationTableModel::LastHeardColumn, Qt::DescendingOrder, "west north south quiet"},
        {StationTableModel::PassesColumn, Qt::DescendingOrder, "west north south quiet"},
        {StationTableModel::FramesColumn, Qt::AscendingOrder, "quiet west south north"},
        {StationTableModel::HeardOnlyHereColumn, Qt::DescendingOrder, "south north west quiet"},
        {StationTableModel::StrayBytesColumn, Qt::AscendingOrder, "north quiet west south"},  // equal ones by name
    };
    for (const Case& c : cases) {
        model.sort(c.column, c.order);
        EXPECT_EQ(names(model).join(QLatin1Char(' ')), QLatin1String(c.names)) << c.column << " " << c.order;
    }
    // Read again: the user's order stays.
    std::vector<ArchiveStation> more = fourStations();
    // east has 1000 stray bytes, the most of any station, so it goes last under the stray-bytes
    // ascending sort still in force.
    more.push_back(station("east", 0, 1, 1, 10, 0, 1000));
    model.setStations(more);
    EXPECT_EQ(names(model).join(QLatin1Char(' ')), QStringLiteral("north quiet west south east"));
}

TEST_F(StationTableModelTest, TheSelectionFollowsItsStationThroughSorting)
{
    model.setStations(fourStations());
    QItemSelectionModel selection(&model);
    // In the given order, row 2 is south.
    selection.select(model.index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(model.station(2).name, QStringLiteral("south"));
    // Frames and stray bytes put south in different rows, so the selection has to move with it.
    for (const int column : {int(StationTableModel::FramesColumn), int(StationTableModel::StrayBytesColumn)}) {
        for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
            model.sort(column, order);
            const QModelIndexList rows = selection.selectedRows();
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(model.station(rows.front().row()).name, QStringLiteral("south")) << column << " " << order;
        }
    }
}

TEST_F(StationTableModelTest, ShowsEachColumnsText)
{
    const QLocale before;
    // Set before the model is built; the previous default is restored at the end of the test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    StationTableModel english;
    english.setStations(fourStations());
    const auto text = [&](const StationTableModel& m, int row, int column) {
        return m.data(m.index(row, column), Qt::DisplayRole).toString();
    };
    EXPECT_EQ(english.headerData(StationTableModel::HeardOnlyHereColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Heard only here"));
    // Latitude and longitude show four decimals each, followed by a hemisphere letter.
    EXPECT_EQ(text(english, 0, StationTableModel::PositionColumn), QStringLiteral("48.2000 N, 16.4000 E"));
    // A negative latitude drops its sign and reads S.
    EXPECT_EQ(text(english, 2, StationTableModel::PositionColumn), QStringLiteral("33.9000 S, 18.4000 E"));
    EXPECT_EQ(text(english, 0, StationTableModel::FirstHeardColumn), QStringLiteral("8/19/2015 09:20:00"));
    // Day 9 after T0 is 28 August, at the same time of day.
    EXPECT_EQ(text(english, 0, StationTableModel::LastHeardColumn), QStringLiteral("8/28/2015 09:20:00"));
    EXPECT_EQ(text(english, 0, StationTableModel::FramesColumn), QStringLiteral("900"));
    EXPECT_EQ(text(english, 2, StationTableModel::StrayBytesColumn), QStringLiteral("77"));
    // Row 1 is quiet, which has no position or times, so those cells are blank.
    for (const int column : {int(StationTableModel::PositionColumn), int(StationTableModel::FirstHeardColumn),
                             int(StationTableModel::LastHeardColumn)})
        EXPECT_EQ(text(english, 1, column), QString()) << "a station never heard, column " << column;

    // The locale's decimal separator and date order; digits stay ASCII without group separators.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    StationTableModel german;
    // 12345 frames show that German formatting adds no group separator.
    german.setStations({station("north", 0, 0, 1, 12345, 0, 0)});
    EXPECT_EQ(german.data(german.index(0, StationTableModel::FramesColumn), Qt::DisplayRole).toString(),
              QStringLiteral("12345"));
    // positionText takes its locale as an argument; a negative longitude reads W.
    EXPECT_EQ(positionText(48.2, -16.4, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("48,2000 N, 16,4000 W"));
    // Only the date part is checked, in German day.month.year order.
    EXPECT_TRUE(german.data(german.index(0, StationTableModel::FirstHeardColumn), Qt::DisplayRole)
                    .toString()
                    .startsWith(QStringLiteral("19.08.2015")));
    QLocale::setDefault(before);
}

}  // namespace
