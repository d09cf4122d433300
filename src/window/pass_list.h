#pragma once

#include <QTableView>

namespace tuvrak {

class PassTableModel;

// The passes beside the panes: sortable, one row picked. Picking a row, or clicking, double-clicking
// or pressing Enter on the picked one again, chooses its pass; a refreshed list keeps the picked
// pass selected and in sight without choosing it again.
class PassList : public QTableView {
    Q_OBJECT

public:
    explicit PassList(PassTableModel& passes, QWidget* parent = nullptr);

    // After the list was refreshed: the picked pass selected again and in sight.
    void showPickedPass();

signals:
    void passChosen(int row);

private:
    void keepPickedPassInSight();

    PassTableModel& passes_;
    // Set while the list is refreshed: its selection then follows the picked pass, never picks one.
    bool refreshing_ = false;
};

}  // namespace tuvrak
