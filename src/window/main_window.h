#pragma once

#include "session/decoding_session.h"
#include "session/reception_controller.h"
#include "settings/settings.h"
#include "station/load_status.h"
#include "station/station_archive.h"
#include "station/station_submission.h"
#include "window/sorted_path_list.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QPushButton;

namespace tuvrak {

class ChartPane;
class HistoryWindow;
class ConverterLauncher;
class FileChooser;
class InfoWindow;
class MessageBox;
class ServerChooser;
class StationChooser;
class StatusPanel;
class StatusRow;

// The program's working window: the status panel, the chart of one channel, the record navigator
// and the status line. It shows what its decoding session decodes: logs opened, a KISS server
// connected to or a log followed, one at a time; a load runs on the event loop.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The settings come from the program's main, which reads conf.ini; a window made without them
    // archives nothing.
    explicit MainWindow(const Settings& settings = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Seams for the file dialogs, the connect dialog, the message boxes and the PNG converter;
    // tests answer them without blocking or starting a program.
    void setFileChooser(std::unique_ptr<FileChooser> chooser);
    void setServerChooser(std::unique_ptr<ServerChooser> chooser);
    void setStationChooser(std::unique_ptr<StationChooser> chooser);
    void setMessageBox(std::unique_ptr<MessageBox> messages);
    void setConverterLauncher(std::unique_ptr<ConverterLauncher> launcher);
    // Seams for the sources of Open and Follow and for the clock the session's slices and progress
    // are measured on: tests release a log's bytes and move the time themselves.
    void setSourceFactory(std::unique_ptr<SourceFactory> factory) { reception_.setSourceFactory(std::move(factory)); }
    void setSessionClock(std::function<qint64()> nowMs) { session_.setClock(std::move(nowMs)); }

    // What conf.ini sets: the image and session folders, whether "S" is shown, the archive and the
    // station that what is received is archived under.
    void applySettings(const Settings& settings);
    QString imageFolder() const { return imageFolder_; }
    // Starts loading the logs as one Open command with this selection would; refused while a load runs.
    void loadLogs(const QStringList& paths);

    // The load shown: its records, latest values and the log decoded last.
    const DecodingSession& session() const { return session_; }
    // The logs of the last Open, in the order they are decoded.
    const QStringList& selectedLogs() const { return selection_.paths(); }
    int selectedChannel() const { return selectedChannel_; }
    // Logs are being decoded (not a live reception, which runs until it is ended).
    bool isLoading() const { return reception_.isLoading(); }
    // Archive > Import logs… runs.
    bool isImporting() const { return archive_.isImporting(); }

    // The status line at the bottom of the window.
    void setStatusLine(const QString& text);
    QString statusLine() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void openLogs();
    void connectToServer();
    void followLog();
    void endReception();
    void cancelLoad();
    void importLogs();
    void showImportStart();
    void showImportEnd();
    void exitProgram();
    void writeCsvFile();
    void writeTlmFile();
    void takeScreenshot();
    void showInfo();
    void showHistory();
    void selectChannel(int channel);
    void showRecord(int record);

    void buildMenus();
    void buildChartFrame(QWidget* client);
    void connectSession();
    void showNewLoad();
    void showMode(ReceptionController::Mode mode);
    void showRecordsAdded();
    void showRecordCount();
    void showFileDone();
    void showPanelState(bool everything = false);
    int followedChannel() const;
    void setLoading(bool loading);

    DecodingSession session_;
    // Declared after the session it runs on.
    ReceptionController reception_{session_};
    StationArchive archive_{reception_};
    StationSubmission submission_{reception_};
    LoadStatus loadStatus_{session_, reception_, archive_};
    SortedPathList selection_;
    QString imageFolder_;
    int selectedChannel_ = 0;
    std::unique_ptr<FileChooser> chooser_;
    std::unique_ptr<ServerChooser> serverChooser_;
    std::unique_ptr<StationChooser> stationChooser_;
    std::unique_ptr<MessageBox> messages_;
    std::unique_ptr<ConverterLauncher> converter_;
    QPointer<InfoWindow> info_;
    QPointer<HistoryWindow> history_;

    StatusPanel* statusPanel_ = nullptr;
    ChartPane* chartPane_ = nullptr;
    StatusRow* statusRow_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* cancelLoadAction_ = nullptr;
    QAction* disconnectAction_ = nullptr;
    QAction* stopFollowingAction_ = nullptr;
    QAction* writeCsvAction_ = nullptr;
    QAction* writeTlmAction_ = nullptr;
    QAction* importAction_ = nullptr;
};

}  // namespace tuvrak
