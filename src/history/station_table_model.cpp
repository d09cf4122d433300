/*
 * Presents archive stations as a sortable Qt table and formats their positions. order() sorts the
 * stations by the current column and order, and returns where each old row went. sort uses that
 * map to move views' persistent indexes, and setStations calls order() so a new list keeps the
 * chosen sort.
 */
#include "history/station_table_model.h"

#include "history/history_readout.h"
#include "history/history_texts.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace tuvrak {

namespace {
// Four decimal places for each coordinate.
constexpr int PositionDecimals = 4;

// What a column sorts by; stations of equal keys keep their names' order. A station never heard
// (no first or last time, no position) sorts before all others.
auto sortKey(const ArchiveStation& s, int column)
{
    // Every case returns a tuple of three doubles, so each column shares one key type and compares
    // field by field.
    switch (column) {
    case StationTableModel::PositionColumn:
        // The first field is 0 without a latitude, so stations lacking a position sort first; the
        // rest then order by latitude, then longitude.
        return std::tuple(double(s.latitude.has_value()), s.latitude.value_or(0), s.longitude.value_or(0));
    // -1 puts a station never heard before every real time.
    case StationTableModel::FirstHeardColumn: return std::tuple(double(s.firstMs.value_or(-1)), 0.0, 0.0);
    case StationTableModel::LastHeardColumn: return std::tuple(double(s.lastMs.value_or(-1)), 0.0, 0.0);
    case StationTableModel::PassesColumn: return std::tuple(double(s.passes), 0.0, 0.0);
    case StationTableModel::FramesColumn: return std::tuple(double(s.frames), 0.0, 0.0);
    case StationTableModel::HeardOnlyHereColumn: return std::tuple(double(s.heardOnlyHere), 0.0, 0.0);
    case StationTableModel::StrayBytesColumn: return std::tuple(double(s.strayBytes), 0.0, 0.0);
    default: return std::tuple(0.0, 0.0, 0.0);
    }
}
}  // namespace

QString positionText(double latitude, double longitude, const QLocale& locale)
{
    // The decimal point comes from the locale. Signs become hemisphere letters: latitude -33.5 is
    // written from 33.5 with 'S'.
    const QChar point = numberDecimalPoint(locale);
    return historytext::stationPosition(
        decimalText(std::abs(latitude), PositionDecimals, point), latitude < 0 ? QLatin1Char('S') : QLatin1Char('N'),
        decimalText(std::abs(longitude), PositionDecimals, point), longitude < 0 ? QLatin1Char('W') : QLatin1Char('E'));
}

StationTableModel::StationTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void StationTableModel::setStations(std::vector<ArchiveStation> stations)
{
    beginResetModel();
    stations_ = std::move(stations);
    // The stations are reordered by the current sort; the returned row map is not needed on a full
    // reset.
    order();
    endResetModel();
}

int StationTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(stations_.size());
}

int StationTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StationTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole) {
        // Columns from PassesColumn on hold counts and are right-aligned; this relies on the
        // column order.
        const bool number = column >= PassesColumn;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    const ArchiveStation& s = station(index.row());
    const auto time = [this](const std::optional<qint64>& ms) { return ms ? utcTimeText(*ms, texts_) : QString(); };
    switch (column) {
    case NameColumn: return s.name;
    case PositionColumn:
        // A position is shown only when both coordinates are known.
        return s.latitude && s.longitude ? positionText(*s.latitude, *s.longitude, texts_.locale()) : QString();
    case FirstHeardColumn: return time(s.firstMs);
    case LastHeardColumn: return time(s.lastMs);
    case PassesColumn: return QString::number(s.passes);
    case FramesColumn: return QString::number(s.frames);
    case HeardOnlyHereColumn: return QString::number(s.heardOnlyHere);
    case StrayBytesColumn: return QString::number(s.strayBytes);
    default: return {};
    }
}

QVariant StationTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range check matters because stationHeading indexes its array unchecked.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return historytext::stationHeading(section);
}

void StationTableModel::sort(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    sortColumn_ = column;
    sortOrder_ = order;
    // Returns each old row's new row. It is computed before persistentIndexList is read, and those
    // indexes still hold old rows.
    const std::vector<int> newRows = this->order();
    // Views keep their selection as persistent indexes: they move with their station.
    const QModelIndexList kept = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(kept.size());
    for (const QModelIndex& index : kept)
        moved.append(this->index(newRows[size_t(index.row())], index.column()));
    changePersistentIndexList(kept, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::vector<int> StationTableModel::order()
{
    // Row numbers are sorted rather than stations, so the move from old to new rows can be
    // recorded.
    std::vector<int> rows(stations_.size());
    std::iota(rows.begin(), rows.end(), 0);
    const auto less = [this](int a, int b) {
        const ArchiveStation& x = stations_[size_t(a)];
        const ArchiveStation& y = stations_[size_t(b)];
        const auto keyX = sortKey(x, sortColumn_);
        const auto keyY = sortKey(y, sortColumn_);
        // Equal keys fall back to the station name.
        return keyX < keyY || (keyX == keyY && x.name < y.name);
    };
    std::sort(rows.begin(), rows.end(),
              [&](int a, int b) { return sortOrder_ == Qt::AscendingOrder ? less(a, b) : less(b, a); });
    std::vector<ArchiveStation> sorted;
    sorted.reserve(stations_.size());
    std::vector<int> newRows(stations_.size());
    for (size_t row = 0; row < rows.size(); ++row) {
        // Inverts the sorted order. rows {2,0,1} means old row 2 is now row 0, giving newRows
        // {1,2,0}.
        newRows[size_t(rows[row])] = int(row);
        // Stations are moved, not copied, into their new order.
        sorted.push_back(std::move(stations_[size_t(rows[row])]));
    }
    stations_ = std::move(sorted);
    return newRows;
}

}  // namespace tuvrak
