#pragma once

#include "window/history_queries.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QThread>
#include <QTimer>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableView;

namespace tuvrak {

class FileChooser;
class HistoryChart;
class PassTableModel;

// The archive over time: a pane per checked channel on one UTC axis, the passes beside them, the
// samples in view exported as CSV or the panes as a picture. Every question to the archive runs
// on a thread of the window's own and the newest answer wins, so zooming and panning never wait
// for the database; frames archived while it is open appear as they come.
class HistoryWindow : public QMainWindow {
    Q_OBJECT

public:
    HistoryWindow(const QString& archiveLocation, qint64 passGapMs, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    // The save dialogs of the exports; tests answer them without blocking.
    void setFileChooser(std::unique_ptr<FileChooser> chooser);

    // Every question asked so far has its answer shown and no export is running: for tests and
    // benchmarks that wait for the window.
    bool isSettled() const;
    const HistoryChart& chart() const { return *chart_; }
    QString statusText() const;

private:
    void buildMenus();
    QWidget* buildControls();
    HistoryScope scope() const;
    std::vector<int> checkedChannels() const;

    void askOverview();
    void showOverview(const HistoryOverview& overview);
    void askColumns();
    void showColumns(const HistoryColumns& answer);
    void showFrameCount(qint64 frames);
    void showChannels();
    void changeScope();
    void showSelectedPass();
    void showPick(const HistoryPick& pick);
    void exportCsv();
    void exportPicture();
    void showExportEnd(const QString& status);
    void showStatus(const QString& text);

    QString location_;
    std::unique_ptr<FileChooser> chooser_;
    QThread queryThread_;
    HistoryQueries* queries_ = nullptr;
    // Counting the frames of a large archive takes a while: a reader of its own, so the view's
    // questions never queue behind it.
    QThread pollThread_;
    HistoryQueries* poll_ = nullptr;
    QThread* exportThread_ = nullptr;
    QTimer pollTimer_;
    QElapsedTimer pollClock_;

    HistoryChart* chart_ = nullptr;
    std::array<QCheckBox*, ChannelCount> channelChecks_{};
    QCheckBox* clockCheck_ = nullptr;
    QLabel* withoutClockLabel_ = nullptr;
    QComboBox* stationFilter_ = nullptr;
    QTableView* passTable_ = nullptr;
    PassTableModel* passes_ = nullptr;
    QLabel* readout_ = nullptr;

    qint64 frameCount_ = -1;
    bool overviewDue_ = false;
    qint64 columnsAsked_ = 0;
    qint64 columnsShown_ = 0;
    qint64 firstColumnsOfScope_ = 0;  // answers to earlier questions were for another scope
    qint64 pickAsked_ = 0;
    // The pass the user picked, kept picked when the list is refreshed.
    std::optional<qint64> selectedPass_;
    bool refreshingPasses_ = false;
};

}  // namespace tuvrak
