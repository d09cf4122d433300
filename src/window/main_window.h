#pragma once

#include "decoding/load_view.h"
#include "decoding/status_panel_state.h"
#include "telemetry/program_state.h"
#include "telemetry/value_text.h"
#include "window/sorted_path_list.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class QAction;
class QImage;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace tuvrak {

class ChartWidget;
class ConverterLauncher;
class FileChooser;
class InfoWindow;
class MessageBox;
class StatusPanel;
struct Settings;

// The program's working window: the status panel, the chart of one channel, the record navigator
// and the status line. It carries out the load view of the load run.
class MainWindow : public QMainWindow, private LoadView {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Seams for the file dialog, the message boxes and the PNG converter; tests answer them
    // without blocking or starting a program.
    void setFileChooser(std::unique_ptr<FileChooser> chooser);
    void setMessageBox(std::unique_ptr<MessageBox> messages);
    void setConverterLauncher(std::unique_ptr<ConverterLauncher> launcher);

    // What conf.ini sets: the image folder and whether "S" is shown.
    void applySettings(const Settings& settings);
    // Loads the logs as one Open command with this selection would; refused while a load runs.
    void loadLogs(const QStringList& paths);

    ProgramState& state() { return state_; }
    // The latest decoded frame's values, as the status panel shows them.
    const StatusPanelState& statusPanelState() const { return panel_; }
    // The logs of the last Open, in the order they are decoded.
    const QStringList& selectedLogs() const { return selection_.paths(); }
    bool isLoading() const { return loading_; }

    // The status line at the bottom of the window.
    void setStatusLine(const QString& text);
    QString statusLine() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void busy() override;
    void idle() override;
    void pump() override;
    void progress(qint64 bytesRead, qint64 fileSize) override;
    void navigatorOn() override;
    void fileDone() override;
    bool stopRequested() const override;

    void openLogs();
    void cancelLoad();
    void exitProgram();
    void writeCsvFile();
    void writeTlmFile();
    void takeScreenshot();
    void showInfo();
    void selectChannel(int channel);
    void switchBarMode();
    void showRecord(int record);
    void showChannelChart(int channel);

    void buildMenus();
    void buildBottomRow(QWidget* client);
    void buildChartFrame(QWidget* client);
    void startLoad();
    void loadFiles(const QStringList& paths);
    void showLoadEnd();
    QImage grabClientArea();
    void setLoading(bool loading);
    void showPosition();
    void refreshStatusPanel();
    void quitNow();

    ProgramState state_;
    const ValueText texts_;
    StatusPanelState panel_{texts_};
    SortedPathList selection_;

    StatusPanel* statusPanel_ = nullptr;
    QGroupBox* chartFrame_ = nullptr;
    ChartWidget* chart_ = nullptr;
    QCheckBox* barModeCheck_ = nullptr;
    QPushButton* screenshotButton_ = nullptr;
    QLineEdit* statusLine_ = nullptr;
    QLineEdit* positionBox_ = nullptr;
    QScrollBar* recordNavigator_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* cancelLoadAction_ = nullptr;
    QAction* writeCsvAction_ = nullptr;
    QAction* writeTlmAction_ = nullptr;
    std::unique_ptr<FileChooser> chooser_;
    std::unique_ptr<MessageBox> messages_;
    std::unique_ptr<ConverterLauncher> converter_;
    QPointer<InfoWindow> info_;

    // What the status panel last put into each box: a box changes only when the panel's text does,
    // so the navigator's stamp and an edited message stay until the next frame brings new ones.
    std::array<QString, ChannelCount> shownValues_;
    QString shownMessage_;
    QString shownStamp_;
    QStringList loadFailures_;

    bool loading_ = false;
    bool stopRequested_ = false;
    bool cancelled_ = false;
    QString stoppedAt_;  // the file at which a stopped load ended
    bool quitAfterLoad_ = false;
    // The status line shows the load's progress instead of the file's path.
    bool showingProgress_ = false;
};

}  // namespace tuvrak
