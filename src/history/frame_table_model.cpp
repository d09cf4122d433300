#include "history/frame_table_model.h"

#include "history/history_readout.h"
#include "history/history_texts.h"

#include <array>

namespace tuvrak {

namespace {
constexpr std::array<int, FrameTableModel::ColumnCount> ChannelOfColumn = {-1, VoltageChannel, TemperatureChannel,
                                                                           CounterChannel};
}  // namespace

FrameTableModel::FrameTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void FrameTableModel::clear()
{
    beginResetModel();
    frames_.clear();
    more_ = false;
    asking_ = false;
    endResetModel();
}

void FrameTableModel::appendPage(std::vector<ArchiveSample> samples, bool more)
{
    asking_ = false;
    more_ = more;
    if (samples.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + int(samples.size()) - 1);
    frames_.insert(frames_.end(), std::make_move_iterator(samples.begin()), std::make_move_iterator(samples.end()));
    endInsertRows();
}

int FrameTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(frames_.size());
}

int FrameTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FrameTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return {};
    const int column = index.column();
    const bool channel = column >= VoltageColumn && column <= CounterColumn;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (channel ? Qt::AlignRight : Qt::AlignLeft));
    const ArchiveSample& frame = frames_[size_t(index.row())];
    if (channel) {
        const int c = ChannelOfColumn[size_t(column)];
        const std::optional<double>& value = frame.values[size_t(c)];
        return value ? texts_.channelText(c, *value) : QString();
    }
    switch (column) {
    case TimeColumn: return utcTimeText(frame.timeMs, texts_, true);
    case MessageColumn: return frame.message;
    case StationsColumn: return frame.stations.join(QStringLiteral(", "));
    default: return {};
    }
}

QVariant FrameTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section >= VoltageColumn && section <= CounterColumn)
        return channelCaption(ChannelOfColumn[size_t(section)]).trimmed();
    switch (section) {
    case TimeColumn: return historytext::frameTimeHeading();
    case MessageColumn: return historytext::frameMessageHeading();
    default: return historytext::passStationHeading();
    }
}

bool FrameTableModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && more_ && !asking_;
}

void FrameTableModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    asking_ = true;
    emit pageWanted();
}

}  // namespace tuvrak
