#pragma once

#include "history/history_model.h"

#include <QMainWindow>
#include <QSettings>

#include <memory>

class QLabel;
class QSplitter;

namespace tuvrak {

class ArchiveTroubleBar;
class ElidedLabel;
class FileChooser;
class HistoryChart;
class HistoryControls;
class PassCompareView;
class FrameList;
class PassList;

// The archive over time: a pane per checked channel on one UTC axis, the passes beside them, the
// samples in view exported as CSV or the panes as a picture. It wires a HistoryModel, which asks
// the archive off the event loop, to its widgets and draws what the model says. Given a memory
// (dialogs.ini), it remembers its size, splitter, channels, sorting and station there.
class HistoryWindow : public QMainWindow {
    Q_OBJECT

public:
    HistoryWindow(const QString& archiveLocation, qint64 passGapMs, std::unique_ptr<QSettings> memory = nullptr,
                  QWidget* parent = nullptr);
    ~HistoryWindow() override;

    // The save dialogs of the exports; tests answer them without blocking.
    void setFileChooser(std::unique_ptr<FileChooser> chooser);

    // Every question asked so far has its answer shown and no export is running: for tests and
    // benchmarks that wait for the window.
    bool isSettled() const { return model_.isSettled(); }
    const HistoryChart& chart() const { return *chart_; }
    const PassCompareView& comparison() const { return *compareView_; }
    QString statusText() const;

private:
    void buildMenus();
    QWidget* buildChartSide();
    void restore();
    void remember() const;

    void showOverview(const HistoryOverview& overview);
    void showColumns(const HistoryColumns& answer);
    void showTrouble(const QString& reason);
    void showStatus(const QString& text);
    void askColumns();
    void choosePass(int row);
    void comparePasses(const std::vector<int>& rows);
    // The view to keep across a change of scope: none while everything shows.
    std::optional<TimeRange> zoomedView() const;
    void exportCsv();
    void exportPicture();

    HistoryModel model_;
    std::unique_ptr<QSettings> memory_;
    std::unique_ptr<FileChooser> chooser_;
    HistoryControls* controls_ = nullptr;
    ArchiveTroubleBar* trouble_ = nullptr;
    HistoryChart* chart_ = nullptr;
    PassList* passList_ = nullptr;
    FrameList* frameList_ = nullptr;
    PassCompareView* compareView_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QLabel* readout_ = nullptr;
    ElidedLabel* status_ = nullptr;
};

}  // namespace tuvrak
