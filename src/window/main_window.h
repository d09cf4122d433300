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

// The program's working window. It carries out the status display and the load view of the load
// run; the controls keep the names of the window design.
class Form1 : public QMainWindow, private LoadView {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // Seams for the file dialog, the message boxes and the PNG converter; tests answer them
    // without blocking or starting a program.
    void setFileChooser(std::unique_ptr<FileChooser> chooser);
    void setMessageBox(std::unique_ptr<MessageBox> messages);
    void setConverterLauncher(std::unique_ptr<ConverterLauncher> launcher);

    // What conf.ini sets: the image folder and whether "S" is shown.
    void applySettings(const Settings& settings);
    // Loads the logs as one Open command with this selection would; refused while a load runs.
    void openLogs(const QStringList& paths);

    ProgramState& state() { return state_; }
    // The latest decoded frame's values, as the status panel shows them.
    const StatusPanelState& statusPanelState() const { return panel_; }
    const QStringList& List3() const { return List3_.paths(); }
    bool isLoading() const { return loading_; }

    // The status line at the bottom of the window.
    void setStatusLine(const QString& text);
    QString statusLine() const;

    StatusPanel* Frame2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    ChartWidget* MSChart1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* Command1 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text2 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QAction* MenuFileOpen = nullptr;
    QAction* MenuFileCancel = nullptr;
    QAction* MenuFileExit = nullptr;
    QAction* WriteCSVFile = nullptr;
    QAction* WriteTLMFile = nullptr;
    QAction* MnuInfo = nullptr;

public slots:
    void MenuFileOpen_Click();
    void MenuFileCancel_Click();
    void MenuFileExit_Click();
    void WriteCSVFile_Click();
    void WriteTLMFile_Click();
    void Command1_Click();
    void MnuInfo_Click();
    void Option1_Click(int index);
    void Check1_Click();
    void HScroll1_Change(int value);
    void ShowChannelChart(int index);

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
    SortedPathList List3_;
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
