#pragma once

#include <QTableView>

namespace tuvrak {

class StationTableModel;

// The archive's stations at a glance beside the panes, sortable by any column.
class StationList : public QTableView {
    Q_OBJECT

public:
    explicit StationList(StationTableModel& stations, QWidget* parent = nullptr);
};

}  // namespace tuvrak
