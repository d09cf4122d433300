#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class QSettings;

namespace tuvrak {

// What the history window remembers between its openings.
struct HistoryLayout {
    QByteArray geometry;
    QByteArray splitter;
    std::optional<std::vector<int>> channels;  // none: never remembered, all checked
    std::optional<int> sortColumn;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    QString station;  // empty: all stations
    std::optional<int> frameSortColumn;  // the Frames tab's
    Qt::SortOrder frameSortOrder = Qt::AscendingOrder;
};

HistoryLayout recallHistoryLayout(const QSettings& memory);
void rememberHistoryLayout(QSettings& memory, const HistoryLayout& layout);

}  // namespace tuvrak
