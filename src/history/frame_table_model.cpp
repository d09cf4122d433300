/*
 * Shows archive samples as a flat Qt table filled page by page: fetchMore sets asking_ and emits
 * pageWanted, and appendPage adds the rows, clears asking_ and stores whether more pages exist.
 * Sorting never reorders rows here. sort stores the wanted SampleOrder, empties the model and
 * emits orderChanged. Columns map either to a channel, whose sort key is Value with that channel,
 * or to a fixed key through SortKeys. The same text() feeds both the view and the tab-separated
 * copy.
 */
#include "history/frame_table_model.h"

#include "history/history_readout.h"
#include "history/history_texts.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <utility>

namespace tuvrak {

namespace {
// The channel a column shows, or -1.
int channelOfColumn(int column)
{
    switch (column) {
    case FrameTableModel::VoltageColumn: return VoltageChannel;
    case FrameTableModel::TemperatureColumn: return TemperatureChannel;
    case FrameTableModel::CounterColumn: return CounterChannel;
    default: return -1;
    }
}

// The columns in the order of the archive's sort keys (the channels' keys are their own).
constexpr std::array<std::pair<FrameTableModel::Column, SampleOrder::Key>, 5> SortKeys{{
    {FrameTableModel::TimeColumn, SampleOrder::Time},
    {FrameTableModel::LayoutColumn, SampleOrder::Layout},
    {FrameTableModel::LengthColumn, SampleOrder::Length},
    {FrameTableModel::MessageColumn, SampleOrder::Message},
    {FrameTableModel::BytesColumn, SampleOrder::Bytes},
}};

// "north 09:48:51.2": the time of day to a tenth, the date being the frame's.
QString receptionText(const ArchiveReception& reception)
{
    // Without a time the cell is the station alone.
    if (!reception.timeMs)
        return reception.station;
    const QTime time = QDateTime::fromMSecsSinceEpoch(*reception.timeMs, QTimeZone::utc()).time();
    // The tenth is truncated, not rounded: 09:48:51.289 gives "09:48:51.2".
    return reception.station + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('.')
        + QString::number(time.msec() / 100);
}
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
    // more_ is false now, so canFetchMore stays false until appendPage reports more.
    asking_ = false;
    endResetModel();
}

void FrameTableModel::appendPage(std::vector<ArchiveSample> samples, bool more)
{
    // Reset even for an empty page, so a later fetchMore can ask again.
    asking_ = false;
    more_ = more;
    // No insert for zero rows: beginInsertRows would get a last row before its first.
    if (samples.empty())
        return;
    const int first = rowCount();
    // With 40 rows and 25 samples, rows 40 to 64 are announced.
    beginInsertRows({}, first, first + int(samples.size()) - 1);
    frames_.insert(frames_.end(), std::make_move_iterator(samples.begin()), std::make_move_iterator(samples.end()));
    endInsertRows();
}

int FrameTableModel::rowCount(const QModelIndex& parent) const
{
    // Flat table: no index has children.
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
    if (role == Qt::TextAlignmentRole) {
        // Channel, layout and length columns hold numbers and are right-aligned; the rest are
        // left-aligned.
        const bool number = channelOfColumn(column) >= 0 || column == LayoutColumn || column == LengthColumn;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    return text(frames_[size_t(index.row())], column);
}

QString FrameTableModel::text(const ArchiveSample& frame, int column) const
{
    if (const int channel = channelOfColumn(column); channel >= 0) {
        const std::optional<double>& value = frame.values[size_t(channel)];
        // A layout without the field leaves the cell empty.
        return value ? texts_.channelText(channel, *value) : QString();
    }
    switch (column) {
    case TimeColumn: return utcTimeText(frame.timeMs, texts_, true);
    case LayoutColumn: return QString::number(frame.layout);
    // The count of the sample's stored bytes.
    case LengthColumn: return QString::number(frame.bytes.size());
    case MessageColumn: return frame.message;
    // Lowercase hex pairs with spaces, e.g. bytes 0x00 0xC0 give "00 c0".
    case BytesColumn: return QString::fromLatin1(frame.bytes.toHex(' '));
    case ReceptionsColumn: {
        QStringList receptions;
        for (const ArchiveReception& reception : frame.receptions)
            receptions << receptionText(reception);
        return receptions.join(QStringLiteral(", "));
    }
    default: return {};
    }
}

// The rows come by value, so sorting them leaves the caller's list alone. Out-of-range rows are
// skipped, and a row listed twice is written twice.
QString FrameTableModel::tabSeparated(QList<int> rows) const
{
    // A message may hold the separators themselves.
    const auto cell = [](QString text) {
        return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    };
    QStringList headings;
    for (int column = 0; column < ColumnCount; ++column)
        headings << headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    QStringList lines{headings.join(QLatin1Char('\t'))};
    std::sort(rows.begin(), rows.end());
    for (const int row : std::as_const(rows)) {
        if (row < 0 || row >= rowCount())
            continue;
        QStringList cells;
        for (int column = 0; column < ColumnCount; ++column)
            cells << cell(text(frames_[size_t(row)], column));
        lines << cells.join(QLatin1Char('\t'));
    }
    // Every line ends in a newline, the last too: one row gives "headings\nrow\n".
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QVariant FrameTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, other roles and unknown sections are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (const int channel = channelOfColumn(section); channel >= 0)
        return channelCaption(channel).trimmed();
    switch (section) {
    case TimeColumn: return historytext::frameTimeHeading();
    case LayoutColumn: return historytext::frameLayoutHeading();
    case LengthColumn: return historytext::frameLengthHeading();
    case MessageColumn: return historytext::frameMessageHeading();
    case BytesColumn: return historytext::frameBytesHeading();
    // Any section not matched above gets the receptions heading.
    default: return historytext::frameReceptionsHeading();
    }
}

bool FrameTableModel::canFetchMore(const QModelIndex& parent) const
{
    // At most one pageWanted stays pending, and only while the last page said more exist.
    return !parent.isValid() && more_ && !asking_;
}

void FrameTableModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // Set before emitting: a direct connection may call appendPage inside the emit, which must
    // find asking_ set so it can clear it.
    asking_ = true;
    emit pageWanted();
}

bool FrameTableModel::sortable(int column)
{
    // A column that is neither a channel nor in SortKeys, such as receptions, cannot be sorted.
    return channelOfColumn(column) >= 0
        || std::any_of(SortKeys.begin(), SortKeys.end(), [column](const auto& key) { return key.first == column; });
}

int FrameTableModel::sortColumn() const
{
    // A Value order maps back to its channel's column. If no column shows that channel, the
    // SortKeys lookup misses too and the time column is reported.
    if (order_.key == SampleOrder::Value) {
        for (int column = 0; column < ColumnCount; ++column) {
            if (channelOfColumn(column) == order_.channel)
                return column;
        }
    }
    const auto* found =
        std::find_if(SortKeys.begin(), SortKeys.end(), [this](const auto& key) { return key.second == order_.key; });
    return found != SortKeys.end() ? found->first : TimeColumn;
}

Qt::SortOrder FrameTableModel::sortOrder() const
{
    return order_.descending ? Qt::DescendingOrder : Qt::AscendingOrder;
}

void FrameTableModel::sort(int column, Qt::SortOrder order)
{
    if (!sortable(column))
        return;
    // Assumes a channel column first: the temperature column sorted descending gives {Value,
    // TemperatureChannel, true}.
    SampleOrder wanted{SampleOrder::Value, channelOfColumn(column), order == Qt::DescendingOrder};
    if (wanted.channel < 0) {
        // A fixed channel keeps orders by the same key equal. find_if cannot miss, since
        // sortable() passed.
        wanted.channel = 0;
        wanted.key = std::find_if(SortKeys.begin(), SortKeys.end(), [column](const auto& key) {
                         return key.first == column;
                     })->second;
    }
    // Asking again for the current order keeps the rows already fetched.
    if (wanted == order_)
        return;
    order_ = wanted;
    // The rows of the old order go before orderChanged is emitted.
    clear();
    emit orderChanged();
}

}  // namespace tuvrak
