/*
 * Checks PassTableModel, the sortable table of archive passes. The tests sort by each column in
 * either direction and check that the sort holds when passes are set again. They check that
 * persistent indexes and selections move with their pass, that a picked pass is found again by id
 * after a refresh, and the text of each cell and heading. A QAbstractItemModelTester watches each
 * model under test, so a malformed change signal fails the test at once.
 */
#include "history/pass_table_model.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
constexpr qint64 T0 = 1439976000000;  // 2015-08-19 09:20:00 UTC

// Builds a pass from minutes after T0. Every other column follows from the id, the frame count and
// the minimum voltage, so each column sorts the four test passes in an order of its own.
ArchivePass pass(qint64 id, const char* station, qint64 startMinute, int minutes, int frames, double minVoltage)
{
    ArchivePass p{
        id, QLatin1String(station), T0 + startMinute * 60'000, T0 + (startMinute + minutes) * 60'000, frames, {}, {}};
    p.min[VoltageChannel] = minVoltage;
    p.max[VoltageChannel] = minVoltage + 0.2;
    // The other columns follow from these, each in an order of its own.
    p.min[TemperatureChannel] = -10 * minVoltage;
    p.max[TemperatureChannel] = -10 * minVoltage + 5;
    // The counter follows the frame count: 40 frames give a counter range of 40 to 43.
    p.min[CounterChannel] = frames;
    p.max[CounterChannel] = frames + 3;
    // Ids 11 to 14 give shared counts of 2, 0, 1 and 2, so two passes tie and the start decides
    // between them.
    p.shared = int(id % 3);
    // A 9-minute pass gets a silence of 90 000 ms, which reads 1:30.
    p.longestSilenceMs = minutes * 10'000;
    return p;
}

// Four passes, by start; each column orders them differently.
std::vector<ArchivePass> fourPasses()
{
    return {pass(11, "north", 0, 9, 40, 7.9), pass(12, "south", 100, 5, 80, 7.7), pass(13, "north", 200, 12, 10, 8.1),
            pass(14, "south", 300, 7, 60, 7.8)};
}

// Reads the ids in display order, to compare with each expected sort.
std::vector<qint64> idsByRow(const PassTableModel& model)
{
    std::vector<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.push_back(model.pass(row).id);
    return ids;
}

class PassTableModelTest : public ::testing::Test {
protected:
    PassTableModel model;
    // Checks every change the model signals, and fails the test on a broken one.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(PassTableModelTest, SortsByEveryColumnEitherWay)
{
    model.setPasses(fourPasses());
    struct Case {
        int column;
        Qt::SortOrder order;
        std::vector<qint64> ids;
    };
    // For example, sorting by duration ascending takes 5, 7, 9 and 12 minutes, which gives ids 12,
    // 14, 11 and 13.
    const Case cases[] = {
        {PassTableModel::StartColumn, Qt::AscendingOrder, {11, 12, 13, 14}},
        {PassTableModel::StartColumn, Qt::DescendingOrder, {14, 13, 12, 11}},
        {PassTableModel::StationColumn, Qt::AscendingOrder, {11, 13, 12, 14}},
        {PassTableModel::DurationColumn, Qt::AscendingOrder, {12, 14, 11, 13}},
        {PassTableModel::FramesColumn, Qt::DescendingOrder, {12, 14, 11, 13}},
        {PassTableModel::MinVoltageColumn, Qt::AscendingOrder, {12, 14, 11, 13}},
        {PassTableModel::MaxVoltageColumn, Qt::DescendingOrder, {13, 11, 14, 12}},
        {PassTableModel::MinTemperatureColumn, Qt::AscendingOrder, {13, 11, 14, 12}},
        {PassTableModel::MaxTemperatureColumn, Qt::DescendingOrder, {12, 14, 11, 13}},
        {PassTableModel::MinCounterColumn, Qt::AscendingOrder, {13, 11, 14, 12}},
        {PassTableModel::MaxCounterColumn, Qt::DescendingOrder, {12, 14, 11, 13}},
        {PassTableModel::SharedColumn, Qt::AscendingOrder, {12, 13, 11, 14}},  // equal ones by start
        {PassTableModel::LongestSilenceColumn, Qt::DescendingOrder, {13, 11, 14, 12}},
    };
    for (const Case& c : cases) {
        model.sort(c.column, c.order);
        EXPECT_EQ(idsByRow(model), c.ids) << c.column << " " << c.order;
    }
    // New passes keep the user's order.
    std::vector<ArchivePass> more = fourPasses();
    more.push_back(pass(15, "north", 400, 6, 20, 7.6));
    model.setPasses(more);
    EXPECT_EQ(idsByRow(model), (std::vector<qint64>{13, 11, 14, 15, 12})) << "by longest silence, most first";
}

// A view's selection is a set of persistent indexes: sorting moves them with their pass, so the
// pass the user picked stays the one highlighted.
TEST_F(PassTableModelTest, TheSelectionFollowsItsPassThroughSorting)
{
    model.setPasses(fourPasses());
    QItemSelectionModel selection(&model);
    // In start order, row 2 is pass 13. The whole row is selected, then column 3 is made current
    // without changing the selection.
    selection.select(model.index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection.setCurrentIndex(model.index(2, 3), QItemSelectionModel::NoUpdate);
    // A persistent index on a single cell, checked after each sort to still sit on pass 13's
    // frames cell.
    const QPersistentModelIndex frames = model.index(2, PassTableModel::FramesColumn);
    ASSERT_EQ(model.pass(2).id, 13);

    for (const int column :
         {int(PassTableModel::FramesColumn), int(PassTableModel::StationColumn), int(PassTableModel::StartColumn)}) {
        for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
            model.sort(column, order);
            const QModelIndexList rows = selection.selectedRows();
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(model.pass(rows.front().row()).id, 13) << column << " " << order;
            EXPECT_EQ(model.pass(selection.currentIndex().row()).id, 13);
            EXPECT_EQ(selection.currentIndex().column(), 3);
            ASSERT_TRUE(frames.isValid());
            EXPECT_EQ(frames.column(), int(PassTableModel::FramesColumn));
            // Pass 13 has 10 frames, so the cell still shows its own pass's value after the sort.
            EXPECT_EQ(frames.data().toString(), QStringLiteral("10"));
        }
    }
}

TEST_F(PassTableModelTest, ThePickedPassIsFoundAgainAfterARefresh)
{
    model.setPasses(fourPasses());
    // No pass has been picked yet, so the row is -1.
    EXPECT_EQ(model.selectedRow(), -1);
    model.sort(PassTableModel::FramesColumn, Qt::DescendingOrder);
    // The pick is made by id, not by row: sorted by frames descending (80, 60, 40, 10), pass 11
    // sits in row 2.
    model.setSelectedPass(11);
    EXPECT_EQ(model.selectedRow(), 2);

    // A live update brings a pass with more frames than any: the picked one moves down a row.
    std::vector<ArchivePass> grown = fourPasses();
    grown.push_back(pass(15, "north", 400, 6, 90, 7.6));
    model.setPasses(grown);
    // Its 90 frames put pass 15 first, so pass 11 moves to row 3 and the model still points at it.
    EXPECT_EQ(model.selectedRow(), 3);
    EXPECT_EQ(model.pass(model.selectedRow()).id, 11);

    // Gone from the list (another station picked): none.
    model.setPasses({pass(12, "south", 100, 5, 80, 7.7)});
    // Only pass 12 remains, so the pick of pass 11 finds no row.
    EXPECT_EQ(model.selectedRow(), -1);
}

TEST_F(PassTableModelTest, ShowsEachColumnsText)
{
    std::vector<ArchivePass> passes{pass(11, "north", 0, 9, 40, 7.9)};
    passes.push_back({12, QStringLiteral("south"), -1, -1, 3, {}, {}});  // a log without stamps
    model.setPasses(passes);
    const auto text = [&](int row, int column) {
        return model.data(model.index(row, column), Qt::DisplayRole).toString();
    };
    const auto heading = [&](int column) {
        return model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    };
    EXPECT_EQ(heading(PassTableModel::MinVoltageColumn), QStringLiteral("Min V"));
    EXPECT_EQ(heading(PassTableModel::MaxTemperatureColumn), QStringLiteral("Max C"));
    EXPECT_EQ(heading(PassTableModel::MinCounterColumn), QStringLiteral("Min cmd counter"));
    EXPECT_EQ(heading(PassTableModel::LongestSilenceColumn), QStringLiteral("Longest silence"));
    // The stampless pass comes first, since its start of -1 sorts ahead, so pass 11 is read from
    // row 1.
    EXPECT_EQ(text(1, PassTableModel::StationColumn), QStringLiteral("north"));
    // A 9-minute pass shows 9:00.
    EXPECT_EQ(text(1, PassTableModel::DurationColumn), QStringLiteral("9:00"));
    EXPECT_EQ(text(1, PassTableModel::FramesColumn), QStringLiteral("40"));
    EXPECT_EQ(text(1, PassTableModel::MinVoltageColumn), QStringLiteral("7.90"));
    EXPECT_EQ(text(1, PassTableModel::MaxVoltageColumn), QStringLiteral("8.10"));
    // -10 × 7.9 gives -79, shown with two decimals.
    EXPECT_EQ(text(1, PassTableModel::MinTemperatureColumn), QStringLiteral("-79.00"));
    EXPECT_EQ(text(1, PassTableModel::MaxCounterColumn), QStringLiteral("43"));
    // 11 % 3 is 2.
    EXPECT_EQ(text(1, PassTableModel::SharedColumn), QStringLiteral("2"));
    // 9 minutes × 10 000 ms gives 90 s of silence, shown as 1:30.
    EXPECT_EQ(text(1, PassTableModel::LongestSilenceColumn), QStringLiteral("1:30"));
    // A pass without min or max shows blank cells, not zeros.
    for (const int column : {int(PassTableModel::MinVoltageColumn), int(PassTableModel::MaxTemperatureColumn),
                             int(PassTableModel::MinCounterColumn)})
        EXPECT_EQ(text(0, column), QString()) << column;
    // Numbers take the locale's decimal separator and nothing else of it.
    const QLocale before;
    // The default locale is set before the second model is built, and set back at the end so that
    // later tests keep their own locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    PassTableModel german;
    // 4000 frames make the counter four digits long, showing that no group separator is added.
    german.setPasses({pass(11, "north", 0, 9, 4000, 7.9)});
    EXPECT_EQ(german.data(german.index(0, PassTableModel::MinTemperatureColumn), Qt::DisplayRole).toString(),
              QStringLiteral("-79,00"));
    EXPECT_EQ(german.data(german.index(0, PassTableModel::MinCounterColumn), Qt::DisplayRole).toString(),
              QStringLiteral("4000"));
    QLocale::setDefault(before);
}

}  // namespace
