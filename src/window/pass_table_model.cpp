/*
 * Holds the archive's passes in one vector, one row per pass and six columns of station, start,
 * duration, frames and lowest and highest voltage. setPasses resets the model, and sort remembers
 * the column and order and re-sorts the vector in place between layout signals. A row number is
 * therefore a position in the vector, and it holds only until the next sort or setPasses. rowOf
 * finds a pass's current row from its id. Display texts are made on each data call, from the
 * stored milliseconds and voltages.
 */
#include "window/pass_table_model.h"

#include "window/history_readout.h"
#include "window/window_texts.h"

#include <algorithm>

namespace tuvrak {

namespace {
// Passes without a voltage sort before all others.
double voltageKey(const std::optional<double>& value)
{
    // Lies below any measured voltage: ascending, passes without one come first; descending, they
    // come last.
    return value.value_or(-1e300);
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
    // New passes follow the column and order last chosen, before any view reads them.
    sortPasses();
    endResetModel();
}

int PassTableModel::rowOf(qint64 id) const
{
    // A linear search that returns the first pass with that id, or -1 when none has it.
    const auto found = std::find_if(passes_.begin(), passes_.end(), [id](const ArchivePass& p) { return p.id == id; });
    return found == passes_.end() ? -1 : static_cast<int>(found - passes_.begin());
}

int PassTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no cell has children.
    return parent.isValid() ? 0 : static_cast<int>(passes_.size());
}

int PassTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PassTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return {};
    if (role == Qt::TextAlignmentRole) {
        // Station and start are read as text and are aligned left; the counts and voltages are
        // aligned right.
        const bool number = index.column() != StationColumn && index.column() != StartColumn;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    const ArchivePass& p = pass(index.row());
    switch (index.column()) {
    case StationColumn:
        return p.station;
    case StartColumn:
        return utcTimeText(p.startMs, texts_);
    case DurationColumn:
        // The duration is the end minus the start, in milliseconds.
        return durationText(p.endMs - p.startMs);
    case FramesColumn:
        return QString::number(p.frames);
    case MinVoltageColumn:
        // The cell is empty when the pass recorded no voltage.
        return p.min[VoltageChannel] ? texts_.fixed2(*p.min[VoltageChannel]) : QString();
    case MaxVoltageColumn:
        return p.max[VoltageChannel] ? texts_.fixed2(*p.max[VoltageChannel]) : QString();
    default:
        return {};
    }
}

QVariant PassTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and roles other than display are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case StationColumn:
        return windowtext::passStationHeading();
    case StartColumn:
        return windowtext::passStartHeading();
    case DurationColumn:
        return windowtext::passDurationHeading();
    case FramesColumn:
        return windowtext::passFramesHeading();
    case MinVoltageColumn:
        return windowtext::passMinVoltageHeading();
    case MaxVoltageColumn:
        return windowtext::passMaxVoltageHeading();
    default:
        return {};
    }
}

void PassTableModel::sort(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged();
    sortColumn_ = column;
    sortOrder_ = order;
    sortPasses();
    emit layoutChanged();
}

void PassTableModel::sortPasses()
{
    // Plain comparisons, no keys made per comparison: an archive of years holds tens of thousands
    // of passes. Equal values keep the order of their start.
    const auto less = [this](const ArchivePass& a, const ArchivePass& b) {
        switch (sortColumn_) {
        case StationColumn:
            return a.station < b.station;
        case DurationColumn:
            return a.endMs - a.startMs < b.endMs - b.startMs;
        case FramesColumn:
            return a.frames < b.frames;
        case MinVoltageColumn:
            return voltageKey(a.min[VoltageChannel]) < voltageKey(b.min[VoltageChannel]);
        case MaxVoltageColumn:
            return voltageKey(a.max[VoltageChannel]) < voltageKey(b.max[VoltageChannel]);
        default:
            return a.startMs < b.startMs;
        }
    };
    // First puts the passes in one fixed order, by start and then by station, so that passes equal
    // in the chosen column keep this order through the stable sort that follows. For example, two
    // passes of 5 frames each that started at 09:00 and at 10:00 stay 09:00 first when sorted by
    // frames, in either direction.
    std::sort(passes_.begin(), passes_.end(), [](const ArchivePass& a, const ArchivePass& b) {
        return a.startMs < b.startMs || (a.startMs == b.startMs && a.station < b.station);
    });
    if (sortOrder_ == Qt::AscendingOrder)
        std::stable_sort(passes_.begin(), passes_.end(), less);
    else
        std::stable_sort(passes_.begin(), passes_.end(), [&less](const ArchivePass& a, const ArchivePass& b) {
            // Swapping the arguments, instead of reversing the result, keeps equal values in start
            // order for descending sorts too.
            return less(b, a);
        });
}

}  // namespace tuvrak
