#pragma once

#include <QTableView>

#include <vector>

namespace tuvrak {

class PassTableModel;

// The passes beside the panes: sortable. Picking a row, or clicking, double-clicking or pressing
// Enter on the picked one again, chooses its pass; a refreshed list keeps the picked pass selected
// and in sight without choosing it again. Several rows selected (Ctrl or Shift) can be compared,
// from the context menu or the window's menu through compareAction().
class PassList : public QTableView {
    Q_OBJECT

public:
    explicit PassList(PassTableModel& passes, QWidget* parent = nullptr);

    // After the list was refreshed: the picked pass selected again and in sight.
    void showPickedPass();
    QAction* compareAction() const { return compare_; }
    // The selected rows, top to bottom.
    std::vector<int> selectedPassRows() const;

signals:
    void passChosen(int row);
    void compareAsked(const std::vector<int>& rows);

private:
    void keepPickedPassInSight();

    PassTableModel& passes_;
    QAction* compare_ = nullptr;
    // Set while the list is refreshed: its selection then follows the picked pass, never picks one.
    bool refreshing_ = false;
};

}  // namespace tuvrak
