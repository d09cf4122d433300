#pragma once

#include <QTableView>

namespace tuvrak {

class FrameTableModel;

// The frames in view beside the panes, one row each, read further as it is scrolled down and
// sorted by the column whose heading is clicked; Ctrl+C
// copies the selected rows as tab-separated text, and its context menu exports the frames in view.
class FrameList : public QTableView {
    Q_OBJECT

public:
    explicit FrameList(FrameTableModel& frames, QWidget* parent = nullptr);

signals:
    // "Export frames…": the frames in view are to be written as CSV.
    void exportAsked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    FrameTableModel& frames_;
};

}  // namespace tuvrak
