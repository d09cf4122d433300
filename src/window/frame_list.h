#pragma once

#include <QTableView>

namespace tuvrak {

class FrameTableModel;

// The frames in view beside the panes, one row each, read further as it is scrolled down.
class FrameList : public QTableView {
    Q_OBJECT

public:
    explicit FrameList(FrameTableModel& frames, QWidget* parent = nullptr);
};

}  // namespace tuvrak
