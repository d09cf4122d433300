#include "window/main_window.h"

#include "archive/station_name.h"
#include "output/export_commands.h"
#include "output/output_texts.h"
#include "output/process_converter_launcher.h"
#include "output/screenshot_area.h"
#include "output/screenshot_naming.h"
#include "output/screenshot_save.h"
#include "settings/dialog_memory.h"
#include "telemetry/value_text.h"
#include "window/chart_pane.h"
#include "window/chart_widget.h"
#include "window/dialog_file_chooser.h"
#include "window/dialog_message_box.h"
#include "window/dialog_server_chooser.h"
#include "window/dialog_station_chooser.h"
#include "window/empty_start.h"
#include "window/export_place.h"
#include "window/grab_without.h"
#include "window/history_window.h"
#include "window/info_window.h"
#include "window/log_drops.h"
#include "window/status_panel.h"
#include "window/status_row.h"
#include "window/twips.h"
#include "window/window_style.h"
#include "window/window_texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace tuvrak {

namespace {
constexpr QSize clientSize(twips(10650), twips(6930));
}  // namespace

MainWindow::MainWindow(const Settings& settings, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , chooser_(std::make_unique<DialogFileChooser>())
    , serverChooser_(std::make_unique<DialogServerChooser>())
    , stationChooser_(std::make_unique<DialogStationChooser>())
    , messages_(std::make_unique<DialogMessageBox>())
    , converter_(std::make_unique<ProcessConverterLauncher>(QCoreApplication::applicationDirPath()))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(outputtexts::programTitle());
    setFont(windowstyle::sansFont(windowstyle::smallPixels));
    windowstyle::setBackgroundColor(this, windowstyle::background);

    auto* client = new QWidget(this);
    client->setFixedSize(clientSize);
    setCentralWidget(client);

    statusPanel_ = new StatusPanel(client);
    connect(statusPanel_, &StatusPanel::channelClicked, this, &MainWindow::selectChannel);
    buildChartFrame(client);
    statusRow_ = new StatusRow(client);
    connect(statusRow_, &StatusRow::recordChosen, this, &MainWindow::showRecord);
    connect(statusRow_->screenshotButton(), &QPushButton::clicked, this, &MainWindow::takeScreenshot);
    buildMenus();
    showMode(ReceptionController::Mode::Idle);
    connectSession();
    new LogDrops(*this, [this](const QStringList& paths) {
        if (isLoading()) {
            setStatusLine(windowtext::openRefusedWhileLoading());
            return false;
        }
        // The drag source waits until the drop has been handled; the load runs after that.
        QTimer::singleShot(0, this, [this, paths] { loadLogs(paths); });
        return true;
    });

    // After the captions. The picture of the screenshot is grabbed when it is taken, so there is no
    // buffer to prepare.
    applySettings(settings);
    setFixedSize(clientSize.width(), clientSize.height() + menuBar()->sizeHint().height());
    windowstyle::centreOnScreen(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    // Object names let tests find the commands and trigger them as a user would.
    const auto command = [this](QMenu* menu, const QString& text, const char* name, auto slot) {
        QAction* action = menu->addAction(text, this, slot);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    QMenu* file = menuBar()->addMenu(windowtext::fileMenu());
    file->setObjectName(QStringLiteral("fileMenu"));
    openAction_ = command(file, windowtext::openItem(), "openAction", &MainWindow::openLogs);
    openAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    command(file, windowtext::connectItem(), "connectAction", &MainWindow::connectToServer);
    command(file, windowtext::followItem(), "followAction", &MainWindow::followLog);
    new EmptyStart(*this, *file, *chartPane_->chart());
    // Only there while connected, or while following a log.
    disconnectAction_ = command(file, windowtext::disconnectItem(), "disconnectAction", &MainWindow::endReception);
    stopFollowingAction_ =
        command(file, windowtext::stopFollowingItem(), "stopFollowingAction", &MainWindow::endReception);
    // Only there while a load runs.
    cancelLoadAction_ = command(file, windowtext::cancelLoadItem(), "cancelLoadAction", &MainWindow::cancelLoad);
    cancelLoadAction_->setShortcut(Qt::Key_Escape);
    command(file, windowtext::exitItem(), "exitAction", &MainWindow::exitProgram)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu* tlm = menuBar()->addMenu(windowtext::tlmFileMenu());
    tlm->setObjectName(QStringLiteral("tlmFileMenu"));
    writeCsvAction_ = command(tlm, windowtext::writeCsvItem(), "writeCsvAction", &MainWindow::writeCsvFile);
    writeTlmAction_ = command(tlm, windowtext::writeTlmItem(), "writeTlmAction", &MainWindow::writeTlmFile);
    QMenu* archive = menuBar()->addMenu(windowtext::archiveMenu());
    archive->setObjectName(QStringLiteral("archiveMenu"));
    importAction_ = command(archive, windowtext::importLogsItem(), "importLogsAction", &MainWindow::importLogs);
    command(archive, windowtext::historyItem(), "historyAction", &MainWindow::showHistory);
    QAction* info = menuBar()->addAction(windowtext::infoItem(), this, &MainWindow::showInfo);
    info->setObjectName(QStringLiteral("infoAction"));
}

void MainWindow::buildChartFrame(QWidget* client)
{
    chartPane_ = new ChartPane(session_.table(), client);
    chartPane_->setFollowedChannel([this] { return followedChannel(); });
    // Until file done the chart may still show the previous load, whose stamps the table no longer holds.
    chartPane_->chart()->setStampLookup([this](int record) {
        const RecordTable& table = session_.table();
        return isLoading() || record > table.recordCount() ? QString() : table.stampText(record);
    });
}

void MainWindow::setFileChooser(std::unique_ptr<FileChooser> chooser)
{
    chooser_ = std::move(chooser);
}

void MainWindow::setServerChooser(std::unique_ptr<ServerChooser> chooser)
{
    serverChooser_ = std::move(chooser);
}

void MainWindow::setStationChooser(std::unique_ptr<StationChooser> chooser)
{
    stationChooser_ = std::move(chooser);
}

void MainWindow::setMessageBox(std::unique_ptr<MessageBox> messages)
{
    messages_ = std::move(messages);
}

void MainWindow::setConverterLauncher(std::unique_ptr<ConverterLauncher> launcher)
{
    converter_ = std::move(launcher);
}

void MainWindow::connectSession()
{
    session_.addSink(&archive_);
    session_.addSink(&submission_);
    loadStatus_.showSubmission(submission_);
    connect(&loadStatus_, &LoadStatus::text, this, &MainWindow::setStatusLine);
    connect(&archive_, &StationArchive::importStarted, this, &MainWindow::showImportStart);
    connect(&archive_, &StationArchive::importFinished, this, &MainWindow::showImportEnd);
    connect(&session_, &DecodingSession::recordsAdded, this, &MainWindow::showRecordsAdded);
    connect(&session_, &DecodingSession::sourceFinished, this, &MainWindow::showFileDone);
    connect(&reception_, &ReceptionController::started, this, &MainWindow::showNewLoad);
    connect(&reception_, &ReceptionController::modeChanged, this, &MainWindow::showMode);
    connect(&reception_, &ReceptionController::alert, this,
            [this](const QString& text) { messages_->showWithoutWaiting(this, outputtexts::programTitle(), text); });
}

void MainWindow::applySettings(const Settings& settings)
{
    imageFolder_ = settings.imageFolder;
    const StationConfig config = StationConfig::fromSettings(settings);
    reception_.setSessionLogPlace(config.sessionPlace);
    archive_.configure(config);
    // A STATION that cannot name a station archives nothing, and the reception's texts say so.
    if (!archive_.behindText().isEmpty())
        setStatusLine(archive_.behindText());
    // SUBMIT_URL without a STATION (or with a position that is none) submits nothing, and says so.
    if (const QString problem = submission_.configure(SubmitConfig::fromSettings(settings)); !problem.isEmpty())
        setStatusLine(problem);
    statusRow_->screenshotButton()->setVisible(settings.screenshotButtonVisible);
}

void MainWindow::setStatusLine(const QString& text)
{
    statusRow_->setStatusLine(text);
}

QString MainWindow::statusLine() const
{
    return statusRow_->statusLine();
}

void MainWindow::openLogs()
{
    if (isLoading())
        return;
    const FileChoice choice = chooser_->chooseLogFiles(this);
    // A cancelled dialog re-decodes the previous selection, but does not end a reception for it.
    if (choice.outcome == FileChoice::Cancelled && reception_.mode() != ReceptionController::Mode::Idle)
        return;
    if (choice.outcome == FileChoice::TooMany) {
        messages_->show(this, outputtexts::programTitle(), windowtext::tooManyFiles(), MessageBox::NoIcon);
        // An empty load: the navigator and the chart follow the empty table rather than show the old load.
        reception_.openLogs({});
        loadStatus_.fileDone();
        showFileDone();
        return;
    }
    // A cancelled dialog decodes the files of the previous selection again.
    if (choice.outcome == FileChoice::Chosen)
        selection_.replace(choice.paths);
    reception_.openLogs(selection_.paths());
}

void MainWindow::loadLogs(const QStringList& paths)
{
    if (isLoading()) {
        setStatusLine(windowtext::openRefusedWhileLoading());
        return;
    }
    selection_.replace(paths);
    reception_.openLogs(selection_.paths());
}

void MainWindow::connectToServer()
{
    if (const std::optional<KissServer> server = serverChooser_->chooseServer(this))
        reception_.connectToServer(server->host, server->port);
}

void MainWindow::followLog()
{
    const FileChoice choice = chooser_->chooseLogToFollow(this);
    if (choice.outcome == FileChoice::Chosen && !choice.paths.isEmpty())
        reception_.followLog(choice.paths.front());
}

// Disconnect and Stop following: the records stay, shown as a finished load.
void MainWindow::endReception()
{
    reception_.end();
}

// What the user can end or cancel now shows in the menu only then.
void MainWindow::showMode(ReceptionController::Mode mode)
{
    disconnectAction_->setVisible(mode == ReceptionController::Mode::Server);
    stopFollowingAction_->setVisible(mode == ReceptionController::Mode::FollowedLog);
    setLoading(mode == ReceptionController::Mode::Loading);
}

// Fresh captions, an empty panel and no chart rows kept from the load before. A reception's
// records, chart and status line follow the bytes as they come, and the exports and commands stay
// usable until Disconnect or Stop following.
void MainWindow::showNewLoad()
{
    statusPanel_->setChannelCaptions();
    showPanelState(true);
    chartPane_->clearRows();
    if (!reception_.isLiveLoad())
        return;
    showRecordCount();
    selectChannel(VoltageChannel);
}

// At most every 30 ms while records arrive. A live load shows each step as a load shows its end.
void MainWindow::showRecordsAdded()
{
    showPanelState();
    chartPane_->followRows();
    if (!reception_.isLiveLoad())
        return;
    showRecordCount();
    chartPane_->showGrown();
}

void MainWindow::showFileDone()
{
    showPanelState();
    showRecordCount();
    // A reception that ended keeps the channel the user chose while it ran.
    if (reception_.isLiveLoad())
        chartPane_->showGrown();
    else
        selectChannel(VoltageChannel);
}

void MainWindow::showRecordCount()
{
    statusRow_->showCount(session_.table().recordCount());
}

void MainWindow::cancelLoad()
{
    session_.cancel();
    archive_.cancelImport();
}

// Many logs and the station that received them, decoded and written off the window's thread.
void MainWindow::importLogs()
{
    if (isImporting())
        return;
    const FileChoice choice = chooser_->chooseLogFiles(this);
    if (choice.outcome != FileChoice::Chosen || choice.paths.isEmpty())
        return;
    const std::optional<QString> station =
        stationChooser_->chooseStation(this, archive_.config().station, archive_.knownStations());
    if (!station)
        return;
    if (const QString problem = stationNameProblem(*station); !problem.isEmpty()) {
        setStatusLine(problem);
        return;
    }
    archive_.importLogs(*station, choice.paths);
}

// A user's import or the archive's catch-up.
void MainWindow::showImportStart()
{
    importAction_->setEnabled(false);
    cancelLoadAction_->setVisible(true);
}

void MainWindow::showImportEnd()
{
    importAction_->setEnabled(true);
    cancelLoadAction_->setVisible(isLoading());
}

// Commands that would reset or write the table wait for the load to end; the view stays usable.
void MainWindow::setLoading(bool loading)
{
    openAction_->setEnabled(!loading);
    writeCsvAction_->setEnabled(!loading);
    writeTlmAction_->setEnabled(!loading);
    cancelLoadAction_->setVisible(loading || isImporting());
    if (loading)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void MainWindow::exitProgram()
{
    close();
    QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The load runs on the event loop, so it can end here and now: the records so far stay.
    reception_.end();
    if (info_)
        info_->close();
    event->accept();
}

void MainWindow::writeCsvFile()
{
    const auto write = [this](const QString& path) {
        return tuvrak::writeCsvFile(session_.currentLogPath(), session_.table(), ValueText(), path);
    };
    setStatusLine(exportOrAskWhere(write, *chooser_, this).statusText);
}

void MainWindow::writeTlmFile()
{
    const auto write = [&](const QString& path) {
        return tuvrak::writeTlmFile(session_.currentLogPath(), session_.panel(), path);
    };
    setStatusLine(exportOrAskWhere(write, *chooser_, this).statusText);
}

void MainWindow::takeScreenshot()
{
    const ImagePathChoice choice = screenshotImagePath(session_.currentLogPath(), imageFolder_);
    if (!choice.allowed()) {
        setStatusLine(choice.refusal);
        return;
    }
    const ScreenshotOutcome outcome =
        saveScreenshot(grabWithout(*centralWidget(), screenshotArea(centralWidget()->size()),
                                   {statusRow_->screenshotButton(), chartPane_->barsBox()}),
                       choice.path, windowstyle::background.rgb(), *converter_);
    setStatusLine(outcome.statusText);
    if (outcome.converterMissing)
        messages_->show(this, outputtexts::converterMissingCaption(), outputtexts::converterMissing(),
                        MessageBox::Information);
}

void MainWindow::showHistory()
{
    if (!history_) {
        history_ = new HistoryWindow(archive_.config().archive, archive_.config().passGapMs, dialogMemory(), this);
        history_->setAttribute(Qt::WA_DeleteOnClose);
    }
    history_->show();
    history_->raise();
    history_->activateWindow();
}

void MainWindow::showInfo()
{
    if (!info_)
        info_ = new InfoWindow(this);
    info_->show();
    info_->raise();
    info_->activateWindow();
}

void MainWindow::selectChannel(int index)
{
    selectedChannel_ = index;
    const QString unit = statusPanel_->unit(index);
    const QString caption = statusPanel_->caption(index);
    chartPane_->setTitle(unit.isEmpty() ? caption : caption + QStringLiteral(" (") + unit + QLatin1Char(')'));
    statusPanel_->markSelectedChannel(index);
    chartPane_->showChannel(index);
}

void MainWindow::showRecord(int value)
{
    const RecordTable& table = session_.table();
    statusRow_->showPosition(table.recordCount());
    // The navigator may stand beyond a load that is still running or was emptied.
    statusPanel_->setStampText(value >= 1 && value <= table.recordCount() ? table.stampText(value) : QString());
}

void MainWindow::showPanelState(bool everything)
{
    statusPanel_->showState(session_.panel(), everything);
}

// A reception charts the chosen channel as it grows; a load ends with the voltage chart.
int MainWindow::followedChannel() const
{
    return reception_.isLiveLoad() ? selectedChannel_ : VoltageChannel;
}

}  // namespace tuvrak
