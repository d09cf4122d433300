/*
 * Reads and writes the history window's layout in QSettings, under keys in the history group.
 * recallHistoryLayout turns each stored value back into a HistoryLayout field, leaving sort
 * columns empty where none was stored. rememberHistoryLayout writes every field, storing an empty
 * column as -1, and syncs at once.
 */
#include "window/history_memory.h"

#include <QSettings>

namespace tuvrak {

namespace {
const QString geometryKey = QStringLiteral("history/geometry");
const QString splitterKey = QStringLiteral("history/splitter");
const QString channelsKey = QStringLiteral("history/channels");
const QString sortColumnKey = QStringLiteral("history/sortColumn");
const QString sortOrderKey = QStringLiteral("history/sortDescending");
const QString stationKey = QStringLiteral("history/station");
const QString frameSortColumnKey = QStringLiteral("history/frameSortColumn");
const QString frameSortOrderKey = QStringLiteral("history/frameSortDescending");

// A column remembered as a number, none when never remembered; the order as descending or not.
std::optional<int> recallColumn(const QSettings& memory, const QString& key)
{
    // A missing key gives a null value whose conversion sets known to false; the -1 stored for
    // none is refused by column >= 0.
    bool known = false;
    const int column = memory.value(key).toInt(&known);
    return known && column >= 0 ? std::optional(column) : std::nullopt;
}
Qt::SortOrder recallOrder(const QSettings& memory, const QString& key)
{
    // A missing key converts to false, so the order defaults to ascending.
    return memory.value(key).toBool() ? Qt::DescendingOrder : Qt::AscendingOrder;
}
}  // namespace

HistoryLayout recallHistoryLayout(const QSettings& memory)
{
    HistoryLayout layout;
    layout.geometry = memory.value(geometryKey).toByteArray();
    layout.splitter = memory.value(splitterKey).toByteArray();
    // Only a key that is present gives a list, even an empty one, so an empty list is kept apart
    // from never remembered.
    if (memory.contains(channelsKey)) {
        std::vector<int> channels;
        // Written as numbers separated by spaces, so an empty list reads back as one.
        for (const QString& number : memory.value(channelsKey).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            channels.push_back(number.toInt());
        layout.channels = channels;
    }
    layout.sortColumn = recallColumn(memory, sortColumnKey);
    layout.sortOrder = recallOrder(memory, sortOrderKey);
    layout.station = memory.value(stationKey).toString();
    layout.frameSortColumn = recallColumn(memory, frameSortColumnKey);
    layout.frameSortOrder = recallOrder(memory, frameSortOrderKey);
    return layout;
}

void rememberHistoryLayout(QSettings& memory, const HistoryLayout& layout)
{
    memory.setValue(geometryKey, layout.geometry);
    memory.setValue(splitterKey, layout.splitter);
    QStringList channels;
    // A channel list of none is written as an empty string, which recalls as an empty list.
    for (const int channel : layout.channels.value_or(std::vector<int>{}))
        channels.append(QString::number(channel));
    memory.setValue(channelsKey, channels.join(QLatin1Char(' ')));
    memory.setValue(sortColumnKey, layout.sortColumn.value_or(-1));
    memory.setValue(sortOrderKey, layout.sortOrder == Qt::DescendingOrder);
    memory.setValue(stationKey, layout.station);
    memory.setValue(frameSortColumnKey, layout.frameSortColumn.value_or(-1));
    memory.setValue(frameSortOrderKey, layout.frameSortOrder == Qt::DescendingOrder);
    // Writes the values to storage now rather than at some later moment.
    memory.sync();
}

}  // namespace tuvrak
