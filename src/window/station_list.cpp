/*
 * Shows a StationTableModel as a table with no row numbers. It opens sorted by name, ascending,
 * and selects whole rows. Each row is one text line plus 6 pixels high, and the columns fit their
 * contents.
 */
#include "window/station_list.h"

#include "history/station_table_model.h"

#include <QHeaderView>

namespace tuvrak {

StationList::StationList(StationTableModel& stations, QWidget* parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("stationTable"));
    setModel(&stations);
    setSortingEnabled(true);
    sortByColumn(StationTableModel::NameColumn, Qt::AscendingOrder);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

}  // namespace tuvrak
