#include "window/history_window.h"

#include "history/history_texts.h"
#include "window/dialog_file_chooser.h"
#include "window/history_chart.h"
#include "window/window_style.h"
#include "window/window_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace tuvrak {

namespace {
constexpr std::array<Channel, 3> ChartedChannels = {VoltageChannel, TemperatureChannel, CounterChannel};
constexpr std::array<const char*, ChannelCount> CheckNames = {"", "voltageCheck", "temperatureCheck", "counterCheck"};

QString proposedPath(const QString& name)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
}
}  // namespace

HistoryWindow::HistoryWindow(const QString& archiveLocation, qint64 passGapMs, QWidget* parent)
    : QMainWindow(parent)
    , model_(archiveLocation)
    , chooser_(std::make_unique<DialogFileChooser>())
{
    setObjectName(QStringLiteral("historyWindow"));
    setWindowTitle(historytext::historyCaption());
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

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(chartSide);
    splitter->addWidget(buildPassTable());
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

    connect(&model_, &HistoryModel::overviewChanged, this, &HistoryWindow::showOverview);
    connect(&model_, &HistoryModel::columnsChanged, this, &HistoryWindow::showColumns);
    connect(&model_, &HistoryModel::scopeChanged, chart_, &HistoryChart::clearColumns);
    connect(&model_, &HistoryModel::readoutChanged, readout_, &QLabel::setText);
    connect(&model_, &HistoryModel::statusChanged, this, [this](const QString& text) { statusBar()->showMessage(text); });
    connect(chart_, &HistoryChart::viewChanged, this, &HistoryWindow::askColumns);
    connect(chart_, &HistoryChart::pointerNear, this, [this](int channel, const TimeColumn& column, double value) {
        model_.pointAt(channel, column, value, locale());
    });
    connect(chart_, &HistoryChart::pointerAway, &model_, &HistoryModel::pointAway);

    chart_->setChannels(checkedChannels());
    model_.setChannels(checkedChannels());
}

HistoryWindow::~HistoryWindow() = default;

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
        connect(check, &QCheckBox::toggled, this, [this] {
            chart_->setChannels(checkedChannels());
            model_.setChannels(checkedChannels());
        });
        layout->addWidget(check);
        channelChecks_[channel] = check;
    }
    layout->addSpacing(24);
    clockCheck_ = new QCheckBox(windowtext::satelliteClockCheck());
    clockCheck_->setObjectName(QStringLiteral("satelliteClockCheck"));
    connect(clockCheck_, &QCheckBox::toggled, this, [this](bool clock) {
        withoutClockLabel_->setVisible(clock);
        model_.setTimeBase(clock ? TimeBase::SatelliteClock : TimeBase::Reception);
    });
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
    connect(stationFilter_, &QComboBox::currentIndexChanged, this,
            [this] { model_.setStation(stationFilter_->currentData().toString()); });
    layout->addWidget(stationFilter_);
    return row;
}

QTableView* HistoryWindow::buildPassTable()
{
    passTable_ = new QTableView;
    passTable_->setObjectName(QStringLiteral("passTable"));
    passTable_->setModel(&model_.passes());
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
    connect(&model_.passes(), &QAbstractItemModel::layoutChanged, this, &HistoryWindow::keepPickedPassInView);
    return passTable_;
}

void HistoryWindow::keepPickedPassInView()
{
    if (const int row = model_.passes().selectedRow(); row >= 0)
        passTable_->scrollTo(model_.passes().index(row, 0));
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

QString HistoryWindow::statusText() const
{
    return statusBar()->currentMessage();
}

void HistoryWindow::showOverview(const HistoryOverview& overview)
{
    if (stationFilter_->count() != overview.stations.size() + 1) {
        const QString station = model_.scope().station;
        const QSignalBlocker quiet(stationFilter_);
        stationFilter_->clear();
        stationFilter_->addItem(windowtext::allStations(), QString());
        for (const QString& name : overview.stations)
            stationFilter_->addItem(name, name);
        stationFilter_->setCurrentIndex(std::max(0, stationFilter_->findData(station)));
    }

    refreshingPasses_ = true;
    if (const int row = model_.passes().selectedRow(); row >= 0)
        passTable_->selectRow(row);
    refreshingPasses_ = false;
    keepPickedPassInView();

    chart_->setExtent(overview.extent);
    // Frames may have come within a view that stayed put.
    askColumns();
}

void HistoryWindow::askColumns()
{
    const PaneStack& panes = chart_->panes();
    if (panes.extent())
        model_.setView(panes.view(), panes.columnCount());
}

void HistoryWindow::showColumns(const HistoryColumns& answer)
{
    for (const auto& [channel, columns] : answer.channels)
        chart_->setColumns(channel, columns);
    withoutClockLabel_->setText(windowtext::framesWithoutClock(answer.withoutClock));
}

void HistoryWindow::showSelectedPass()
{
    const QModelIndexList rows = passTable_->selectionModel()->selectedRows();
    if (refreshingPasses_ || rows.isEmpty())
        return;
    if (const std::optional<TimeRange> range = model_.pickPass(rows.front().row()))
        chart_->showRange(*range);
}

void HistoryWindow::exportCsv()
{
    const FileChoice choice = chooser_->chooseFileToWrite(this, windowtext::exportCsvCaption(),
                                                          proposedPath(QStringLiteral("history.csv")),
                                                          windowtext::csvFilter());
    if (choice.outcome == FileChoice::Chosen)
        model_.exportCsv(choice.paths.front(), locale());
}

void HistoryWindow::exportPicture()
{
    const FileChoice choice = chooser_->chooseFileToWrite(this, windowtext::exportPictureCaption(),
                                                          proposedPath(QStringLiteral("history.png")),
                                                          windowtext::pictureFilters());
    if (choice.outcome == FileChoice::Chosen)
        model_.exportPicture(choice.paths.front(), chart_->size(), [this](QPainter& painter) { chart_->paintPanes(painter); });
}

}  // namespace tuvrak
