/*
 * Presents archive passes as a sortable Qt table. setPasses replaces the rows and reapplies the
 * last chosen sort. sort remembers that choice, reorders the rows and moves views' persistent
 * indexes to follow their passes by id. The min and max columns are mapped to a channel and a
 * direction by extremeOf, which display, header and sort share.
 */
#include "history/pass_table_model.h"

#include "history/history_readout.h"
#include "history/history_texts.h"

#include <QHash>

#include <algorithm>

namespace tuvrak {

namespace {
// The channel of a min or max column and whether it is the max; none for other columns.
struct ExtremeColumn {
    int channel;
    bool max;
};
// Six columns carry extremes: min and max of voltage, temperature and counter.
std::optional<ExtremeColumn> extremeOf(int column)
{
    switch (column) {
    case PassTableModel::MinVoltageColumn: return ExtremeColumn{VoltageChannel, false};
    case PassTableModel::MaxVoltageColumn: return ExtremeColumn{VoltageChannel, true};
    case PassTableModel::MinTemperatureColumn: return ExtremeColumn{TemperatureChannel, false};
    case PassTableModel::MaxTemperatureColumn: return ExtremeColumn{TemperatureChannel, true};
    case PassTableModel::MinCounterColumn: return ExtremeColumn{CounterChannel, false};
    case PassTableModel::MaxCounterColumn: return ExtremeColumn{CounterChannel, true};
    default: return std::nullopt;
    }
}

const std::optional<double>& extreme(const ArchivePass& pass, ExtremeColumn column)
{
    // The pass's min and max arrays are indexed by channel number.
    return (column.max ? pass.max : pass.min)[static_cast<size_t>(column.channel)];
}

// Passes without the value sort before all others.
double extremeKey(const ArchivePass& pass, ExtremeColumn column)
{
    // -1e300 sits below any real reading, so passes without the value come first when ascending
    // and last when descending.
    return extreme(pass, column).value_or(-1e300);
}
}  // namespace

PassTableModel::PassTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void PassTableModel::setPasses(std::vector<ArchivePass> passes)
{
    beginResetModel();
    passes_ = std::move(passes);
    // New passes are sorted by the column and order the user last chose.
    sortPasses();
    endResetModel();
}

int PassTableModel::rowOf(qint64 id) const
{
    // A linear search; ids are compared, so the result follows the pass through any sort.
    const auto found = std::find_if(passes_.begin(), passes_.end(), [id](const ArchivePass& p) { return p.id == id; });
    return found == passes_.end() ? -1 : static_cast<int>(found - passes_.begin());
}

int PassTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(passes_.size());
}

int PassTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PassTableModel::data(const QModelIndex& index, int role) const
{
    // Only display text and alignment are served; every other role gets an empty value.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return {};
    if (role == Qt::TextAlignmentRole) {
        // Station and start are left-aligned text; every other column is right-aligned as a
        // number.
        const bool number = index.column() != StationColumn && index.column() != StartColumn;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    const ArchivePass& p = pass(index.row());
    if (const std::optional<ExtremeColumn> column = extremeOf(index.column())) {
        const std::optional<double>& value = extreme(p, *column);
        // A pass without that channel's value shows an empty cell.
        return value ? texts_.channelText(column->channel, *value) : QString();
    }
    switch (index.column()) {
    case StationColumn: return p.station;
    case StartColumn: return utcTimeText(p.startMs, texts_);
    case DurationColumn: return durationText(p.endMs - p.startMs);
    case FramesColumn: return QString::number(p.frames);
    case SharedColumn: return QString::number(p.shared);
    case LongestSilenceColumn: return durationText(p.longestSilenceMs);
    default: return {};
    }
}

QVariant PassTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case StationColumn: return historytext::passStationHeading();
    case StartColumn: return historytext::passStartHeading();
    case DurationColumn: return historytext::passDurationHeading();
    case FramesColumn: return historytext::passFramesHeading();
    case SharedColumn: return historytext::passSharedHeading();
    case LongestSilenceColumn: return historytext::passLongestSilenceHeading();
    default: break;
    }
    if (const std::optional<ExtremeColumn> column = extremeOf(section))
        return historytext::passExtremeHeading(column->max, column->channel);
    return {};
}

void PassTableModel::sort(int column, Qt::SortOrder order)
{
    // Views are told before any row moves. The indexes they keep are captured here and translated
    // to pass ids before sorting.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList kept = persistentIndexList();
    std::vector<qint64> keptPasses;
    keptPasses.reserve(size_t(kept.size()));
    for (const QModelIndex& index : kept)
        keptPasses.push_back(pass(index.row()).id);
    sortColumn_ = column;
    sortOrder_ = order;
    sortPasses();
    // Views keep their selection and current row as persistent indexes: they move with their pass.
    QHash<qint64, int> rows;
    rows.reserve(qsizetype(passes_.size()));
    for (size_t row = 0; row < passes_.size(); ++row)
        rows.insert(passes_[row].id, int(row));
    QModelIndexList moved;
    moved.reserve(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i)
        moved.append(index(rows.value(keptPasses[size_t(i)]), kept[i].column()));
    changePersistentIndexList(kept, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void PassTableModel::sortPasses()
{
    // Plain comparisons, no keys made per comparison: an archive of years holds tens of thousands
    // of passes. Equal values keep the order of their start, then their station.
    const auto less = [this](const ArchivePass& a, const ArchivePass& b) {
        // The tie-break for every column: earlier start first, then the station name.
        const auto byStart = [&] { return a.startMs < b.startMs || (a.startMs == b.startMs && a.station < b.station); };
        // Key values that neither compare less count as equal. For example, two passes both 300000
        // ms long fall back to their starts.
        const auto by = [&](auto key) { return key(a) < key(b) || (!(key(b) < key(a)) && byStart()); };
        if (const std::optional<ExtremeColumn> column = extremeOf(sortColumn_))
            return by([column](const ArchivePass& p) { return extremeKey(p, *column); });
        switch (sortColumn_) {
        // Station sorts by name, then by start.
        case StationColumn: return a.station < b.station || (a.station == b.station && byStart());
        case DurationColumn: return by([](const ArchivePass& p) { return p.endMs - p.startMs; });
        case FramesColumn: return by([](const ArchivePass& p) { return p.frames; });
        case SharedColumn: return by([](const ArchivePass& p) { return p.shared; });
        case LongestSilenceColumn: return by([](const ArchivePass& p) { return p.longestSilenceMs; });
        // StartColumn, and any unknown column, sort by start.
        default: return byStart();
        }
    };
    const auto ordered = [&](const ArchivePass& a, const ArchivePass& b) {
        // Descending swaps the arguments, so ties reverse as well.
        return sortOrder_ == Qt::AscendingOrder ? less(a, b) : less(b, a);
    };
    // The archive hands them over by start, the order the list mostly shows.
    if (!std::is_sorted(passes_.begin(), passes_.end(), ordered))
        std::sort(passes_.begin(), passes_.end(), ordered);
}

}  // namespace tuvrak
