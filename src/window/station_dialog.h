#pragma once

#include <QDialog>

class QComboBox;
class QLabel;

namespace tuvrak {

// Which station heard the logs: one of the archive's stations, or a new name typed in, said as new
// before it is made. Names are compared without regard to case, as the archive does.
class StationDialog : public QDialog {
    Q_OBJECT

public:
    StationDialog(QWidget* parent, const QStringList& knownStations, const QString& proposed);

    // The name as the archive knows it, or the new one as typed, trimmed.
    QString station() const;

private:
    void showWhetherNew();

    QStringList known_;
    QComboBox* names_ = nullptr;
    QLabel* newNote_ = nullptr;
};

}  // namespace tuvrak
