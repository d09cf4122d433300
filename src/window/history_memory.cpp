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
}  // namespace

HistoryLayout recallHistoryLayout(const QSettings& memory)
{
    HistoryLayout layout;
    layout.geometry = memory.value(geometryKey).toByteArray();
    layout.splitter = memory.value(splitterKey).toByteArray();
    if (memory.contains(channelsKey)) {
        std::vector<int> channels;
        // Written as numbers separated by spaces, so an empty list reads back as one.
        for (const QString& number : memory.value(channelsKey).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            channels.push_back(number.toInt());
        layout.channels = channels;
    }
    bool known = false;
    const int column = memory.value(sortColumnKey).toInt(&known);
    if (known && column >= 0)
        layout.sortColumn = column;
    layout.sortOrder = memory.value(sortOrderKey).toBool() ? Qt::DescendingOrder : Qt::AscendingOrder;
    layout.station = memory.value(stationKey).toString();
    return layout;
}

void rememberHistoryLayout(QSettings& memory, const HistoryLayout& layout)
{
    memory.setValue(geometryKey, layout.geometry);
    memory.setValue(splitterKey, layout.splitter);
    QStringList channels;
    for (const int channel : layout.channels.value_or(std::vector<int>{}))
        channels.append(QString::number(channel));
    memory.setValue(channelsKey, channels.join(QLatin1Char(' ')));
    memory.setValue(sortColumnKey, layout.sortColumn.value_or(-1));
    memory.setValue(sortOrderKey, layout.sortOrder == Qt::DescendingOrder);
    memory.setValue(stationKey, layout.station);
    memory.sync();
}

}  // namespace tuvrak
