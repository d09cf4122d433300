#include "window/history_window.h"

#include "archive/archive_csv.h"
#include "output/atomic_file.h"
#include "output/output_texts.h"
#include "window/dialog_file_chooser.h"
#include "window/history_chart.h"
#include "window/history_readout.h"
#include "window/pass_table_model.h"
#include "window/window_style.h"
#include "window/window_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tuvrak {

namespace {
// New frames are looked for this often while the window is open.
constexpr int PollIntervalMs = 1000;
// Counting the frames of a large archive keeps a core busy for a while: the next count waits at
// least this many times as long as the last one took, so counting takes a small share of the machine.
constexpr int PollCostFactor = 20;
// A picked pass shows with this share of its length free on either side, and at least this much.
constexpr double PassMargin = 0.05;
constexpr qint64 PassMarginMs = 5'000;
// Above this many frames in the column under the pointer, the read-out names the column, not one
// frame: reading them all would hold up the view's questions.
constexpr int PickFramesLimit = 2000;

constexpr std::array<Channel, 3> ChartedChannels = {VoltageChannel, TemperatureChannel, CounterChannel};
constexpr std::array<const char*, ChannelCount> CheckNames = {"", "voltageCheck", "temperatureCheck", "counterCheck"};

QString proposedPath(const QString& name)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
}
}  // namespace

HistoryWindow::HistoryWindow(const QString& archiveLocation, qint64 passGapMs, QWidget* parent)
    : QMainWindow(parent)
    , location_(archiveLocation)
    , chooser_(std::make_unique<DialogFileChooser>())
    , queries_(new HistoryQueries(archiveLocation))
    , poll_(new HistoryQueries(archiveLocation))
{
    setObjectName(QStringLiteral("historyWindow"));
    setWindowTitle(windowtext::historyCaption());
    setFont(windowstyle::sansFont(windowstyle::smallPixels));

    chart_ = new HistoryChart(passGapMs);
    chart_->setObjectName(QStringLiteral("historyChart"));
    readout_ = new QLabel;
    readout_->setObjectName(QStringLiteral("readout"));
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* chartSide = new QWidget;
    auto* chartLayout = new QVBoxLayout(chartSide);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(chart_, 1);
    chartLayout->addWidget(readout_);

    passes_ = new PassTableModel(this);
    passTable_ = new QTableView;
    passTable_->setObjectName(QStringLiteral("passTable"));
    passTable_->setModel(passes_);
    passTable_->setSortingEnabled(true);
    passTable_->sortByColumn(PassTableModel::StartColumn, Qt::AscendingOrder);
    passTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    passTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    passTable_->verticalHeader()->hide();
    passTable_->verticalHeader()->setDefaultSectionSize(passTable_->fontMetrics().height() + 6);
    passTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Only the rows in sight are measured: a list of years has tens of thousands.
    passTable_->horizontalHeader()->setResizeContentsPrecision(0);
    connect(passTable_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HistoryWindow::showSelectedPass);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(chartSide);
    splitter->addWidget(passTable_);
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({780, 500});

    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(buildControls());
    layout->addWidget(splitter, 1);
    setCentralWidget(client);
    buildMenus();
    statusBar();
    resize(1280, 720);

    queries_->moveToThread(&queryThread_);
    connect(&queryThread_, &QThread::finished, queries_, &QObject::deleteLater);
    connect(queries_, &HistoryQueries::overviewReady, this, &HistoryWindow::showOverview);
    connect(queries_, &HistoryQueries::columnsReady, this, &HistoryWindow::showColumns);
    connect(queries_, &HistoryQueries::pickReady, this, &HistoryWindow::showPick);
    connect(queries_, &HistoryQueries::failed, this, [this](const QString& message) {
        overviewDue_ = false;
        columnsShown_ = columnsAsked_;
        showStatus(message);
    });
    queryThread_.start();

    connect(chart_, &HistoryChart::viewChanged, this, &HistoryWindow::askColumns);
    connect(chart_, &HistoryChart::pointerNear, this, [this](int channel, const TimeColumn& column, double value) {
        if (column.frames <= PickFramesLimit) {
            pickAsked_ = queries_->askPick(scope(), channel, column, value);
            return;
        }
        pickAsked_ = 0;
        readout_->setText(columnReadout(column.firstMs, column.lastMs, column.min, column.max, column.frames, channel,
                                        ValueText(locale())));
    });
    connect(chart_, &HistoryChart::pointerAway, this, [this] {
        pickAsked_ = 0;
        readout_->clear();
    });
    poll_->moveToThread(&pollThread_);
    connect(&pollThread_, &QThread::finished, poll_, &QObject::deleteLater);
    connect(poll_, &HistoryQueries::frameCountReady, this, &HistoryWindow::showFrameCount);
    pollThread_.start();
    pollTimer_.setSingleShot(true);
    connect(&pollTimer_, &QTimer::timeout, this, [this] {
        pollClock_.start();
        poll_->askFrameCount();
    });
    pollTimer_.start(PollIntervalMs);

    showChannels();
    askOverview();
}

HistoryWindow::~HistoryWindow()
{
    pollTimer_.stop();
    for (QThread* thread : {&queryThread_, &pollThread_}) {
        thread->quit();
        thread->wait();
    }
    if (exportThread_) {
        exportThread_->wait();
        delete exportThread_;
    }
}

void HistoryWindow::setFileChooser(std::unique_ptr<FileChooser> chooser)
{
    chooser_ = std::move(chooser);
}

void HistoryWindow::buildMenus()
{
    QMenu* exportMenu = menuBar()->addMenu(windowtext::exportMenu());
    exportMenu->setObjectName(QStringLiteral("exportMenu"));
    QAction* csv = exportMenu->addAction(windowtext::exportCsvItem(), this, &HistoryWindow::exportCsv);
    csv->setObjectName(QStringLiteral("exportCsvAction"));
    QAction* picture = exportMenu->addAction(windowtext::exportPictureItem(), this, &HistoryWindow::exportPicture);
    picture->setObjectName(QStringLiteral("exportPictureAction"));
}

QWidget* HistoryWindow::buildControls()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const Channel channel : ChartedChannels) {
        auto* check = new QCheckBox(channelCaption(channel).trimmed());
        check->setObjectName(QLatin1String(CheckNames[channel]));
        check->setChecked(true);
        connect(check, &QCheckBox::toggled, this, &HistoryWindow::showChannels);
        layout->addWidget(check);
        channelChecks_[channel] = check;
    }
    layout->addSpacing(24);
    clockCheck_ = new QCheckBox(windowtext::satelliteClockCheck());
    clockCheck_->setObjectName(QStringLiteral("satelliteClockCheck"));
    connect(clockCheck_, &QCheckBox::toggled, this, &HistoryWindow::changeScope);
    layout->addWidget(clockCheck_);
    withoutClockLabel_ = new QLabel;
    withoutClockLabel_->setObjectName(QStringLiteral("withoutClockLabel"));
    withoutClockLabel_->hide();
    layout->addWidget(withoutClockLabel_);
    layout->addStretch(1);
    layout->addWidget(new QLabel(windowtext::stationLabel()));
    stationFilter_ = new QComboBox;
    stationFilter_->setObjectName(QStringLiteral("stationFilter"));
    stationFilter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    stationFilter_->addItem(windowtext::allStations(), QString());
    connect(stationFilter_, &QComboBox::currentIndexChanged, this, &HistoryWindow::changeScope);
    layout->addWidget(stationFilter_);
    return row;
}

HistoryScope HistoryWindow::scope() const
{
    return {clockCheck_->isChecked() ? TimeBase::SatelliteClock : TimeBase::Reception,
            stationFilter_->currentData().toString()};
}

std::vector<int> HistoryWindow::checkedChannels() const
{
    std::vector<int> channels;
    for (const Channel channel : ChartedChannels) {
        if (channelChecks_[channel]->isChecked())
            channels.push_back(channel);
    }
    return channels;
}

bool HistoryWindow::isSettled() const
{
    return !overviewDue_ && columnsShown_ == columnsAsked_ && !exportThread_;
}

QString HistoryWindow::statusText() const
{
    return statusBar()->currentMessage();
}

void HistoryWindow::showStatus(const QString& text)
{
    statusBar()->showMessage(text);
}

void HistoryWindow::askOverview()
{
    overviewDue_ = true;
    queries_->askOverview(scope());
}

void HistoryWindow::showOverview(const HistoryOverview& overview)
{
    overviewDue_ = false;
    frameCount_ = overview.frameCount;

    // The station list keeps the station picked, even while it shows none of its frames yet.
    const QString station = stationFilter_->currentData().toString();
    QStringList names = overview.stations;
    if (!station.isEmpty() && !names.contains(station))
        names.append(station);
    if (stationFilter_->count() != names.size() + 1) {
        const QSignalBlocker quiet(stationFilter_);
        stationFilter_->clear();
        stationFilter_->addItem(windowtext::allStations(), QString());
        for (const QString& name : names)
            stationFilter_->addItem(name, name);
        stationFilter_->setCurrentIndex(std::max(0, stationFilter_->findData(station)));
    }

    refreshingPasses_ = true;
    passes_->setPasses(overview.passes);
    const int row = selectedPass_ ? passes_->rowOf(*selectedPass_) : -1;
    if (row >= 0)
        passTable_->selectRow(row);
    refreshingPasses_ = false;

    chart_->setExtent(overview.extent);
    // Frames may have come within a view that stayed put.
    askColumns();
}

void HistoryWindow::askColumns()
{
    const PaneStack& panes = chart_->panes();
    if (!panes.extent())
        return;
    columnsAsked_ = queries_->askColumns(scope(), panes.view(), panes.columnCount(), checkedChannels());
}

void HistoryWindow::showColumns(const HistoryColumns& answer)
{
    // Answers come in the order asked; an older one still shows until the newest comes, unless it
    // was asked for another time base or station.
    columnsShown_ = answer.serial;
    if (answer.serial < firstColumnsOfScope_)
        return;
    for (const auto& [channel, columns] : answer.channels)
        chart_->setColumns(channel, columns);
    withoutClockLabel_->setText(windowtext::framesWithoutClock(answer.withoutClock));
}

void HistoryWindow::showFrameCount(qint64 frames)
{
    pollTimer_.start(static_cast<int>(std::max<qint64>(PollIntervalMs, PollCostFactor * pollClock_.elapsed())));
    if (frames != frameCount_ && !overviewDue_)
        askOverview();
}

void HistoryWindow::showChannels()
{
    chart_->setChannels(checkedChannels());
    askColumns();
}

void HistoryWindow::changeScope()
{
    withoutClockLabel_->setVisible(clockCheck_->isChecked());
    firstColumnsOfScope_ = columnsAsked_ + 1;
    chart_->clearColumns();
    askOverview();
}

void HistoryWindow::showSelectedPass()
{
    const QModelIndexList rows = passTable_->selectionModel()->selectedRows();
    if (refreshingPasses_ || rows.isEmpty())
        return;
    const ArchivePass& pass = passes_->pass(rows.front().row());
    selectedPass_ = pass.id;
    if (pass.startMs < 0)
        return;
    const qint64 margin = std::max(PassMarginMs, static_cast<qint64>(double(pass.endMs - pass.startMs) * PassMargin));
    chart_->showRange({pass.startMs - margin, pass.endMs + margin});
}

void HistoryWindow::showPick(const HistoryPick& pick)
{
    if (pick.serial != pickAsked_)
        return;
    readout_->setText(pick.sample ? historyReadout(*pick.sample, pick.channel, ValueText(locale())) : QString());
}

void HistoryWindow::exportCsv()
{
    if (exportThread_)
        return;
    const FileChoice choice = chooser_->chooseFileToWrite(this, windowtext::exportCsvCaption(),
                                                          proposedPath(QStringLiteral("history.csv")),
                                                          windowtext::csvFilter());
    if (choice.outcome != FileChoice::Chosen)
        return;
    // The samples in view, read on a thread of the export's own: a long range takes a while.
    const QString path = choice.paths.front();
    auto status = std::make_shared<QString>();
    exportThread_ = QThread::create([path, status, location = location_, scope = scope(),
                                     range = chart_->panes().view(), locale = locale()] {
        QString error;
        const std::unique_ptr<ArchiveReader> archive = ArchiveReader::open(location, &error);
        if (!archive) {
            *status = windowtext::archiveNotOpened(location, error);
            return;
        }
        const ValueText texts(locale);
        const WriteOutcome outcome = writeFileAtomically(path, [&](QIODevice& out) {
            return writeArchiveCsv(out, *archive, scope.base, range.fromMs, range.toMs, scope.station, texts);
        });
        *status = outcome.ok ? outputtexts::written(path) : outputtexts::notWritten(path, outcome.error);
    });
    connect(exportThread_, &QThread::finished, this, [this, status] { showExportEnd(*status); });
    showStatus(windowtext::exporting(path));
    exportThread_->start();
}

void HistoryWindow::showExportEnd(const QString& status)
{
    exportThread_->wait();
    delete exportThread_;
    exportThread_ = nullptr;
    showStatus(status);
}

void HistoryWindow::exportPicture()
{
    const FileChoice choice = chooser_->chooseFileToWrite(this, windowtext::exportPictureCaption(),
                                                          proposedPath(QStringLiteral("history.png")),
                                                          windowtext::pictureFilters());
    if (choice.outcome != FileChoice::Chosen)
        return;
    const QString path = choice.paths.front();
    const bool svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    const WriteOutcome outcome = writeFileAtomically(path, [this, svg](QIODevice& out) {
        if (svg) {
            QSvgGenerator picture;
            picture.setOutputDevice(&out);
            picture.setSize(chart_->size());
            picture.setViewBox(chart_->rect());
            picture.setTitle(windowtext::historyCaption());
            QPainter painter;
            if (!painter.begin(&picture))
                return false;
            chart_->paintPanes(painter);
            return painter.end();
        }
        QImage picture(chart_->size(), QImage::Format_RGB32);
        QPainter painter(&picture);
        chart_->paintPanes(painter);
        painter.end();
        return picture.save(&out, "PNG");
    });
    showStatus(outcome.ok ? outputtexts::written(path) : outputtexts::notWritten(path, outcome.error));
}

}  // namespace tuvrak
