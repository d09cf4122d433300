/*
 * Builds the history window and wires its model to its widgets. The model asks the archive and
 * answers with signals. The window passes the answers (overviews, columns, readouts, status and
 * trouble) on to the chart, controls and lists. It turns the chart's view changes, pointer moves
 * and the controls' choices into model calls. The remembered layout is restored last in the
 * constructor and saved in the destructor.
 */
#include "window/history_window.h"

#include "history/history_readout.h"
#include "history/history_texts.h"
#include "window/archive_trouble_bar.h"
#include "window/dialog_file_chooser.h"
#include "window/elided_label.h"
#include "window/frame_list.h"
#include "window/history_chart.h"
#include "window/history_controls.h"
#include "window/history_memory.h"
#include "window/pass_compare_view.h"
#include "window/pass_list.h"
#include "window/station_list.h"
#include "window/window_style.h"
#include "window/window_texts.h"

#include <QHeaderView>
#include <QLabel>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tuvrak {

HistoryWindow::HistoryWindow(const QString& archiveLocation, qint64 passGapMs, std::unique_ptr<QSettings> memory,
                             QWidget* parent)
    : QMainWindow(parent)
    , model_(archiveLocation)
    , memory_(std::move(memory))
    , chooser_(std::make_unique<DialogFileChooser>())
{
    setObjectName(QStringLiteral("historyWindow"));
    setWindowTitle(historytext::historyCaption());
    setFont(windowstyle::sansFont(windowstyle::smallPixels));

    // chart_ must exist before buildChartSide, which lays it out.
    chart_ = new HistoryChart(passGapMs);
    chart_->setObjectName(QStringLiteral("historyChart"));
    passList_ = new PassList(model_.passes());
    compareView_ = new PassCompareView(this);
    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setObjectName(QStringLiteral("historySplitter"));
    splitter_->addWidget(buildChartSide());
    auto* lists = new QTabWidget;
    lists->setObjectName(QStringLiteral("historyLists"));
    lists->addTab(passList_, windowtext::passesTab());
    frameList_ = new FrameList(model_.frames());
    connect(frameList_, &FrameList::exportAsked, this, &HistoryWindow::exportCsv);
    lists->addTab(frameList_, windowtext::framesTab());
    lists->addTab(new StationList(model_.stations()), windowtext::stationsTab());
    splitter_->addWidget(lists);
    // The chart side takes any extra width when the window grows; the lists keep theirs.
    splitter_->setStretchFactor(0, 1);
    splitter_->setSizes({780, 500});

    controls_ = new HistoryControls;
    trouble_ = new ArchiveTroubleBar;
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(controls_);
    layout->addWidget(trouble_);
    layout->addWidget(splitter_, 1);
    setCentralWidget(client);
    // buildMenus adds passList_'s compare action, so it runs after passList_ is made.
    buildMenus();
    status_ = new ElidedLabel;
    status_->setObjectName(QStringLiteral("historyStatus"));
    statusBar()->addWidget(status_, 1);
    resize(1280, 720);

    connect(&model_, &HistoryModel::overviewChanged, this, &HistoryWindow::showOverview);
    connect(&model_, &HistoryModel::columnsChanged, this, &HistoryWindow::showColumns);
    // A new time base or station makes the old columns wrong, so they are cleared before the new
    // ones come.
    connect(&model_, &HistoryModel::scopeChanged, chart_, &HistoryChart::clearColumns);
    connect(&model_, &HistoryModel::rangeKept, chart_, &HistoryChart::showRange);
    connect(&model_, &HistoryModel::readoutChanged, this, [this](const QString& text) {
        readout_->setText(text);
        // The chart gets the readout as separate lines, with empty parts dropped.
        chart_->setReadout(text.split(QLatin1String(ReadoutSeparator), Qt::SkipEmptyParts));
    });
    connect(&model_, &HistoryModel::statusChanged, this, &HistoryWindow::showStatus);
    connect(&model_, &HistoryModel::troubleChanged, this, &HistoryWindow::showTrouble);
    connect(trouble_, &ArchiveTroubleBar::retryAsked, &model_, &HistoryModel::retry);
    connect(chart_, &HistoryChart::viewChanged, this, &HistoryWindow::askColumns);
    // The window's locale goes along so that the model formats the readout's numbers and dates for
    // the user.
    connect(chart_, &HistoryChart::pointerAt, this, [this](qint64 timeMs, const std::vector<CrosshairColumn>& columns) {
        model_.pointAt(timeMs, columns, locale());
    });
    connect(chart_, &HistoryChart::pointerAway, &model_, &HistoryModel::pointAway);
    connect(passList_, &PassList::passChosen, this, &HistoryWindow::choosePass);
    connect(passList_, &PassList::compareAsked, this, &HistoryWindow::comparePasses);
    connect(&model_.comparison(), &PassComparison::refused, this, &HistoryWindow::showStatus);
    // The "comparing" status set by comparePasses is cleared once the overlay shows; a refusal
    // replaces it through showStatus.
    connect(&model_.comparison(), &PassComparison::ready, this, [this] {
        compareView_->showOverlay(model_.comparison().overlay());
        compareView_->show();
        compareView_->raise();
        showStatus({});
    });
    // The chart and the model are both given the same list, so they draw and ask for the same
    // channels.
    connect(controls_, &HistoryControls::channelsChanged, this, [this] {
        chart_->setChannels(controls_->checkedChannels());
        model_.setChannels(controls_->checkedChannels());
    });
    // The current zoom goes along so that it survives the change; zoomedView gives none while
    // everything shows.
    connect(controls_, &HistoryControls::timeBaseChanged, this,
            [this](TimeBase base) { model_.setTimeBase(base, zoomedView()); });
    connect(controls_, &HistoryControls::followAsked, chart_, &HistoryChart::follow);
    connect(controls_, &HistoryControls::goToAsked, chart_, &HistoryChart::centreOn);
    connect(controls_, &HistoryControls::stationChanged, this,
            [this](const QString& station) { model_.setStation(station, zoomedView()); });

    // The chart and the model start from the controls' defaults; restore then applies whatever was
    // remembered.
    chart_->setChannels(controls_->checkedChannels());
    model_.setChannels(controls_->checkedChannels());
    restore();
}

HistoryWindow::~HistoryWindow()
{
    remember();
}

void HistoryWindow::setFileChooser(std::unique_ptr<FileChooser> chooser)
{
    chooser_ = std::move(chooser);
}

QWidget* HistoryWindow::buildChartSide()
{
    readout_ = new QLabel;
    readout_->setObjectName(QStringLiteral("readout"));
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* side = new QWidget;
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart_, 1);
    layout->addWidget(readout_);
    return side;
}

void HistoryWindow::restore()
{
    // Without a memory, the window keeps its defaults.
    if (!memory_)
        return;
    const HistoryLayout remembered = recallHistoryLayout(*memory_);
    if (!remembered.geometry.isEmpty())
        restoreGeometry(remembered.geometry);
    if (!remembered.splitter.isEmpty())
        splitter_->restoreState(remembered.splitter);
    if (remembered.channels)
        controls_->setCheckedChannels(*remembered.channels);
    if (remembered.sortColumn)
        passList_->sortByColumn(*remembered.sortColumn, remembered.sortOrder);
    if (remembered.frameSortColumn)
        frameList_->horizontalHeader()->setSortIndicator(*remembered.frameSortColumn, remembered.frameSortOrder);
    // The controls choose the station without a signal, so the model is told directly.
    if (!remembered.station.isEmpty()) {
        controls_->setStation(remembered.station);
        model_.setStation(remembered.station);
    }
}

void HistoryWindow::remember() const
{
    if (!memory_)
        return;
    const QHeaderView* header = passList_->horizontalHeader();
    const QHeaderView* frameHeader = frameList_->horizontalHeader();
    // The braces follow HistoryLayout's field order: geometry, splitter, channels, sortColumn,
    // sortOrder, station, frameSortColumn, frameSortOrder.
    rememberHistoryLayout(*memory_,
                          {saveGeometry(), splitter_->saveState(), controls_->checkedChannels(),
                           header->sortIndicatorSection(), header->sortIndicatorOrder(), controls_->station(),
                           frameHeader->sortIndicatorSection(), frameHeader->sortIndicatorOrder()});
}

QString HistoryWindow::statusText() const
{
    return status_->fullText();
}

void HistoryWindow::showStatus(const QString& text)
{
    status_->setFullText(text);
}

void HistoryWindow::showTrouble(const QString& reason)
{
    trouble_->showTrouble(reason);
    // An empty reason means the archive reads fine, so an empty chart just means there are no
    // frames.
    chart_->setEmptyText(reason.isEmpty() ? windowtext::historyEmpty() : windowtext::historyUnreadable());
}

void HistoryWindow::showOverview(const HistoryOverview& overview)
{
    controls_->setStations(overview.stations);
    passList_->showPickedPass();
    chart_->setExtent(overview.extent);
    // Frames may have come within a view that stayed put.
    askColumns();
}

std::optional<TimeRange> HistoryWindow::zoomedView() const
{
    const PaneStack& panes = chart_->panes();
    return panes.showsAll() ? std::nullopt : std::optional(panes.view());
}

void HistoryWindow::askColumns()
{
    const PaneStack& panes = chart_->panes();
    controls_->setFollowing(panes.followsNewest());
    // With no frames in the scope, no columns are asked for, but the follow box is still brought
    // up to date.
    if (!panes.extent())
        return;
    // The go-to control starts at the middle of the view: a view of 1000 to 5000 ms gives 3000.
    controls_->setViewMiddle(panes.view().fromMs + panes.view().span() / 2);
    model_.setView(panes.view(), panes.columnCount());
}

void HistoryWindow::showColumns(const HistoryColumns& answer)
{
    for (const auto& [channel, columns] : answer.channels)
        chart_->setColumns(channel, columns);
    controls_->setFramesWithoutClock(answer.withoutClock);
}

void HistoryWindow::choosePass(int row)
{
    // Without a range for the row, the chart keeps its view.
    if (const std::optional<TimeRange> range = model_.pickPass(row))
        chart_->showRange(*range);
}

}  // namespace tuvrak
