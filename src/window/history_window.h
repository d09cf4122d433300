#pragma once

#include "history/history_model.h"

#include <QMainWindow>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableView;

namespace tuvrak {

class FileChooser;
class HistoryChart;

// The archive over time: a pane per checked channel on one UTC axis, the passes beside them, the
// samples in view exported as CSV or the panes as a picture. It wires a HistoryModel, which asks
// the archive off the event loop, to its widgets and draws what the model says.
class HistoryWindow : public QMainWindow {
    Q_OBJECT

public:
    HistoryWindow(const QString& archiveLocation, qint64 passGapMs, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    // The save dialogs of the exports; tests answer them without blocking.
    void setFileChooser(std::unique_ptr<FileChooser> chooser);

    // Every question asked so far has its answer shown and no export is running: for tests and
    // benchmarks that wait for the window.
    bool isSettled() const { return model_.isSettled(); }
    const HistoryChart& chart() const { return *chart_; }
    QString statusText() const;

private:
    void buildMenus();
    QWidget* buildControls();
    QTableView* buildPassTable();
    std::vector<int> checkedChannels() const;

    void showOverview(const HistoryOverview& overview);
    void showColumns(const HistoryColumns& answer);
    void askColumns();
    void showSelectedPass();
    void keepPickedPassInView();
    void exportCsv();
    void exportPicture();

    HistoryModel model_;
    std::unique_ptr<FileChooser> chooser_;
    HistoryChart* chart_ = nullptr;
    std::array<QCheckBox*, ChannelCount> channelChecks_{};
    QCheckBox* clockCheck_ = nullptr;
    QLabel* withoutClockLabel_ = nullptr;
    QComboBox* stationFilter_ = nullptr;
    QTableView* passTable_ = nullptr;
    QLabel* readout_ = nullptr;
    // Set while the list is refreshed: its selection then follows the picked pass, never picks one.
    bool refreshingPasses_ = false;
};

}  // namespace tuvrak
