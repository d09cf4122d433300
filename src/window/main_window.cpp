#include "window/main_window.h"

#include "archive/station_name.h"
#include "output/export_commands.h"
#include "output/output_texts.h"
#include "output/process_converter_launcher.h"
#include "output/screenshot_area.h"
#include "output/screenshot_naming.h"
#include "output/screenshot_save.h"
#include "settings/settings.h"
#include "telemetry/value_text.h"
#include "window/chart_widget.h"
#include "window/dialog_file_chooser.h"
#include "window/dialog_message_box.h"
#include "window/dialog_server_chooser.h"
#include "window/dialog_station_chooser.h"
#include "window/export_place.h"
#include "window/history_window.h"
#include "window/info_window.h"
#include "window/status_panel.h"
#include "window/twips.h"
#include "window/window_style.h"
#include "window/window_texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace tuvrak {

namespace {
constexpr QSize clientSize(twips(10650), twips(6930));
constexpr QRect statusLineRect = twipsRect(720, 6480, 7215, 285);
constexpr QRect positionBoxRect = twipsRect(8160, 6480, 975, 285);

template <typename W>
W* named(W* widget, const char* name, const QRect& geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// The files among dropped URLs; anything else (web links) is not a log.
QStringList droppedFiles(const QMimeData* mime)
{
    QStringList paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

QLineEdit* borderlessBox(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* box = named(new QLineEdit(parent), name, geometry);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setFocusPolicy(Qt::NoFocus);
    windowstyle::setBaseColor(box, windowstyle::background);
    return box;
}
}  // namespace

MainWindow::MainWindow(QWidget* parent)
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
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, windowstyle::background);
    palette.setColor(QPalette::Button, windowstyle::background);
    setPalette(palette);

    auto* client = new QWidget(this);
    client->setFixedSize(clientSize);
    setCentralWidget(client);

    statusPanel_ = new StatusPanel(client);
    connect(statusPanel_, &StatusPanel::channelClicked, this, &MainWindow::selectChannel);
    buildChartFrame(client);
    buildBottomRow(client);
    buildMenus();
    showMode(ReceptionController::Mode::Idle);
    connectSession();
    setAcceptDrops(true);

    // After the captions: conf.ini, whose defaults are the program's folder and a visible "S". The
    // picture of the screenshot is grabbed when it is taken, so there is no buffer to prepare.
    applySettings(readProgramSettings(QCoreApplication::applicationDirPath()));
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
    chartFrame_ = named(new QGroupBox(client), "chartFrame", twipsRect(120, 1560, 10455, 4815));
    chartFrame_->setFont(windowstyle::sansFont(windowstyle::mediumPixels, true));
    chart_ = named(new ChartWidget(chartFrame_), "chart", twipsRect(120, 240, 10215, 4335));
    // Until file done the chart may still show the previous load, whose stamps the table no longer holds.
    chart_->setStampLookup([this](int record) {
        const RecordTable& table = session_.table();
        return isLoading() || record > table.recordCount() ? QString() : table.stampText(record);
    });
    // The check box sits on the chart's lower right corner, above it.
    barModeCheck_ = named(new QCheckBox(windowtext::barsCheck(), chartFrame_), "barModeCheck",
                          twipsRect(9840, 4440, 375, 255));
    barModeCheck_->setFont(windowstyle::sansFont(windowstyle::smallPixels));
    barModeCheck_->setToolTip(windowtext::barsToolTip());
    barModeCheck_->setChecked(true);
    // The design's box is 25 pixels wide: room for the indicator and "B" only with a narrow gap.
    barModeCheck_->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));
    barModeCheck_->raise();
    // The plot ends one pixel short of the check box.
    chart_->setRightReserve(chart_->x() + chart_->width() - barModeCheck_->x() + 1);
    connect(barModeCheck_, &QCheckBox::clicked, this, &MainWindow::switchBarMode);
}

void MainWindow::buildBottomRow(QWidget* client)
{
    screenshotButton_ = named(new QPushButton(windowtext::screenshotButton(), client), "screenshotButton",
                              twipsRect(120, 6480, 495, 315));
    screenshotButton_->setToolTip(windowtext::screenshotToolTip());
    connect(screenshotButton_, &QPushButton::clicked, this, &MainWindow::takeScreenshot);
    statusLine_ = borderlessBox(client, "statusLine", statusLineRect);
    windowstyle::setTextColor(statusLine_, windowstyle::captionGrey);
    positionBox_ = borderlessBox(client, "positionBox", positionBoxRect);
    positionBox_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    recordNavigator_ = named(new QScrollBar(Qt::Horizontal, client), "recordNavigator",
                             twipsRect(9240, 6480, 1335, 375));
    recordNavigator_->setRange(1, 1);
    recordNavigator_->setValue(1);
    recordNavigator_->setEnabled(false);
    connect(recordNavigator_, &QScrollBar::valueChanged, this, &MainWindow::showRecord);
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
    session_.addSink(&receptionArchive_);
    connect(&receptionArchive_, &ReceptionArchive::behind, this, &MainWindow::showArchiveBehind);
    connect(&receptionArchive_, &ReceptionArchive::caughtUp, this, &MainWindow::importMissed);
    connect(&import_, &BackgroundImport::progress, this, [this](const QString& logPath, int percent) {
        setStatusLine(windowtext::loadProgress(QDir::toNativeSeparators(logPath), percent));
    });
    connect(&import_, &BackgroundImport::finished, this, &MainWindow::showImportEnd);
    connect(&session_, &DecodingSession::streamStarted, this, &MainWindow::showStreamStarted);
    connect(&session_, &DecodingSession::progress, this, &MainWindow::showProgress);
    connect(&session_, &DecodingSession::recordsAdded, this, &MainWindow::showRecordsAdded);
    connect(&session_, &DecodingSession::sourceFinished, this, &MainWindow::showFileDone);
    connect(&session_, &DecodingSession::notice, this, &MainWindow::setStatusLine);
    connect(&session_, &DecodingSession::finished, this, &MainWindow::showLoadEnd);
    connect(&reception_, &ReceptionController::started, this, &MainWindow::showNewLoad);
    connect(&reception_, &ReceptionController::modeChanged, this, &MainWindow::showMode);
    connect(&reception_, &ReceptionController::statusText, this, [this](const QString& text) {
        setStatusLine(archiveBehind_.isEmpty() ? text : text + QStringLiteral(" \u2014 ") + archiveBehind_);
    });
    connect(&reception_, &ReceptionController::alert, this, [this](const QString& text) {
        messages_->showWithoutWaiting(this, outputtexts::programTitle(), text);
    });
}

void MainWindow::applySettings(const Settings& settings)
{
    imageFolder_ = settings.imageFolder;
    reception_.setSessionLogPlace({settings.sessionFolder, {}});
    archiveLocation_ = settings.archive;
    passGapMs_ = qint64(settings.passGapMinutes) * 60'000;
    station_ = settings.station;
    // A STATION that cannot name a station archives nothing, and the reception's texts say so.
    const QString stationProblem = stationNameProblem(station_);
    archiveBehind_ = stationProblem.isEmpty() ? QString() : windowtext::notArchived(stationProblem);
    receptionArchive_.setArchive(stationProblem.isEmpty() ? archiveLocation_ : QString(), station_, passGapMs_);
    if (!archiveBehind_.isEmpty())
        setStatusLine(archiveBehind_);
    screenshotButton_->setVisible(settings.screenshotButtonVisible);
}

void MainWindow::setStatusLine(const QString& text)
{
    statusLine_->setText(text);
    statusLine_->setCursorPosition(0);
}

QString MainWindow::statusLine() const
{
    return statusLine_->text();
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
    shownFailures_ = 0;
    showPanelState(true);
    chartRows_.clear();
    if (!reception_.isLiveLoad())
        return;
    showRecordCount();
    selectChannel(VoltageChannel);
}

// At most every 30 ms while records arrive. A live load shows each step as a load shows its end.
void MainWindow::showRecordsAdded()
{
    showPanelState();
    followChartRows();
    if (!reception_.isLiveLoad())
        return;
    showRecordCount();
    showGrownChart();
}

// The chart takes the rows added and keeps the user's view, as streaming plotters do.
void MainWindow::showGrownChart()
{
    chart_->setGrownSeries(followChartRows());
}

void MainWindow::showStreamStarted(const QString& logPath, bool live)
{
    // A live source's status line counts the frames instead.
    if (live)
        return;
    setStatusLine(QDir::toNativeSeparators(logPath));
    showingProgress_ = false;
}

void MainWindow::showProgress(const QString& logPath, qint64 position, qint64 size)
{
    if (size <= 0 || reception_.isLiveLoad())
        return;
    const auto percent = int(position * 100 / size);
    setStatusLine(windowtext::loadProgress(QDir::toNativeSeparators(logPath), percent));
    showingProgress_ = true;
}

void MainWindow::showFileDone()
{
    // A finished file shows its path again, as one loaded without progress texts does.
    if (std::exchange(showingProgress_, false))
        setStatusLine(QDir::toNativeSeparators(session_.currentLogPath()));
    showPanelState();
    showRecordCount();
    // A reception that ended keeps the channel the user chose while it ran.
    if (reception_.isLiveLoad())
        showGrownChart();
    else
        selectChannel(VoltageChannel);
}

void MainWindow::showRecordCount()
{
    recordNavigator_->setEnabled(true);
    showPosition();
    // The navigator cannot go below its minimum of 1, so an empty load keeps it at 1 and shows "#1 / 0".
    recordNavigator_->setMaximum(std::max(session_.table().recordCount(), recordNavigator_->minimum()));
}

// Failures of the load stay in the status line, and so does a cancel.
void MainWindow::showLoadEnd(const LoadSummary& summary)
{
    QStringList texts = summary.failures + summary.withoutFrames;
    if (summary.cancelled)
        texts.append(windowtext::loadCancelled(QDir::toNativeSeparators(summary.stoppedAt), summary.records));
    if (!texts.isEmpty())
        setStatusLine(texts.join(QStringLiteral("; ")));
}

void MainWindow::cancelLoad()
{
    session_.cancel();
    import_.cancel();
}

// Many logs and the station that received them, decoded and written off the window's thread.
void MainWindow::importLogs()
{
    if (import_.isRunning())
        return;
    const FileChoice choice = chooser_->chooseLogFiles(this);
    if (choice.outcome != FileChoice::Chosen || choice.paths.isEmpty())
        return;
    const std::optional<QString> station = stationChooser_->chooseStation(this, station_);
    if (!station)
        return;
    if (const QString problem = stationNameProblem(*station); !problem.isEmpty()) {
        setStatusLine(problem);
        return;
    }
    startImport(*station, choice.paths);
}

void MainWindow::startImport(const QString& station, const QStringList& logPaths)
{
    if (!import_.start(archiveLocation_, station, passGapMs_, logPaths))
        return;
    importAction_->setEnabled(false);
    cancelLoadAction_->setVisible(true);
}

void MainWindow::showArchiveBehind(const QString& message)
{
    archiveBehind_ = message;
    setStatusLine(message);
}

// The archive is back: the logs it missed are imported; what it holds already is not added again.
void MainWindow::importMissed(const QStringList& logPaths)
{
    archiveBehind_.clear();
    for (const QString& path : logPaths) {
        if (!missedLogs_.contains(path))
            missedLogs_.append(path);
    }
    importMissedNow();
}

// After the import that runs, if one does.
void MainWindow::importMissedNow()
{
    if (!missedLogs_.isEmpty() && !import_.isRunning())
        startImport(station_, std::exchange(missedLogs_, {}));
}

// What each log added, then what failed or where a cancel stopped.
void MainWindow::showImportEnd(const ImportReport& report)
{
    importAction_->setEnabled(true);
    cancelLoadAction_->setVisible(isLoading());
    QStringList texts = report.archived + report.failures;
    if (report.cancelled)
        texts.append(windowtext::importCancelled(QDir::toNativeSeparators(report.stoppedAt)));
    setStatusLine(texts.join(QStringLiteral("; ")));
    importMissedNow();
}

// Commands that would reset or write the table wait for the load to end; the view stays usable.
void MainWindow::setLoading(bool loading)
{
    openAction_->setEnabled(!loading);
    writeCsvAction_->setEnabled(!loading);
    writeTlmAction_->setEnabled(!loading);
    cancelLoadAction_->setVisible(loading || import_.isRunning());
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

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QStringList paths = droppedFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    if (isLoading()) {
        setStatusLine(windowtext::openRefusedWhileLoading());
        return;
    }
    event->acceptProposedAction();
    // The drag source waits until the drop has been handled; the load runs after that.
    QTimer::singleShot(0, this, [this, paths] { loadLogs(paths); });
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
        saveScreenshot(grabClientArea(), choice.path, windowstyle::background.rgb(), *converter_);
    setStatusLine(outcome.statusText);
    if (outcome.converterMissing)
        messages_->show(this, outputtexts::converterMissingCaption(), outputtexts::converterMissing(),
                        MessageBox::Information);
}

// The client area as on screen, without "S" and "B". The widgets are painted into the image
// directly, so no repaint of the screen has to run in between.
QImage MainWindow::grabClientArea()
{
    QWidget* client = centralWidget();
    const bool screenshotHidden = screenshotButton_->isHidden();
    const bool barsHidden = barModeCheck_->isHidden();
    screenshotButton_->hide();
    barModeCheck_->hide();
    QImage image = client->grab(screenshotArea(client->size())).toImage();
    screenshotButton_->setHidden(screenshotHidden);
    barModeCheck_->setHidden(barsHidden);
    return image;
}

void MainWindow::showHistory()
{
    if (!history_) {
        history_ = new HistoryWindow(archiveLocation_, passGapMs_, this);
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
    chartFrame_->setTitle(unit.isEmpty() ? caption : caption + QStringLiteral(" (") + unit + QLatin1Char(')'));
    statusPanel_->markSelectedChannel(index);
    showChannelChart(index);
}

void MainWindow::switchBarMode()
{
    // Bars or line redraw the same rows, so a zoom stays.
    const std::optional<RowRange> zoom = chart_->zoom();
    showChannelChart(selectedChannel_);
    chart_->setZoom(zoom);
}

void MainWindow::showChannelChart(int index)
{
    chart_->setBarMode(barModeCheck_->isChecked());
    if (index != followedChannel()) {
        chart_->setSeries(buildChannelSeries(session_.table(), index));
        return;
    }
    chart_->setSeries(followChartRows());
}

void MainWindow::showRecord(int value)
{
    showPosition();
    const RecordTable& table = session_.table();
    // The navigator may stand beyond a load that is still running or was emptied.
    statusPanel_->setStampText(value >= 1 && value <= table.recordCount() ? table.stampText(value) : QString());
}

void MainWindow::showPosition()
{
    const QString text = windowtext::position(recordNavigator_->value(), session_.table().recordCount());
    // Counts of millions do not fit the design's box; it grows to the left into the status line
    // rather than cut off the position.
    constexpr int textMargins = 8;
    const int needed = positionBox_->fontMetrics().horizontalAdvance(text) + textMargins;
    const int extra = std::clamp(needed - positionBoxRect.width(), 0, statusLineRect.width() / 2);
    const QRect box = positionBoxRect.adjusted(-extra, 0, 0, 0);
    positionBox_->setGeometry(box);
    QRect line = statusLineRect;
    line.setRight(std::min(line.right(), box.left() - 1));
    statusLine_->setGeometry(line);
    positionBox_->setText(text);
}

// New failures to the status line, the panel state to the status panel.
void MainWindow::showPanelState(bool everything)
{
    showNewFailures();
    statusPanel_->showState(session_.panel(), everything);
}

// A reception charts the chosen channel as it grows; a load ends with the voltage chart.
int MainWindow::followedChannel() const
{
    return reception_.isLiveLoad() ? selectedChannel_ : VoltageChannel;
}

const ChartSeries& MainWindow::followChartRows()
{
    return chartRows_.update(session_.table(), followedChannel());
}

// A log that could not be read is named in the status line as soon as the session gives up on it.
void MainWindow::showNewFailures()
{
    const QStringList failures = session_.failures();
    if (failures.size() == shownFailures_)
        return;
    setStatusLine(failures.mid(shownFailures_).join(QStringLiteral("; ")));
    shownFailures_ = failures.size();
}

}  // namespace tuvrak
