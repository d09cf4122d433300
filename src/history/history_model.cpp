#include "history/history_model.h"

#include "archive/archive_csv.h"
#include "history/history_picture.h"
#include "history/history_readout.h"
#include "history/history_texts.h"
#include "output/output_texts.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tuvrak {

namespace {
// New frames are looked for this often; the look reads one number, never counts.
constexpr int PollIntervalMs = 1000;
// A picked pass shows with this share of its length free on either side, and at least this much.
constexpr double PassMargin = 0.05;
constexpr qint64 PassMarginMs = 5'000;
// Above this many frames in the column under the pointer, the read-out names the column, not one
// frame: reading them all would hold up the view's questions.
constexpr int PickFramesLimit = 2000;

QString writeCsv(const QString& path, const QString& location, const HistoryScope& scope, TimeRange range,
                 const QLocale& locale)
{
    QString error;
    const std::unique_ptr<ArchiveReader> archive = ArchiveReader::open(location, &error);
    if (!archive)
        return historytext::archiveNotOpened(location, error);
    const ValueText texts(locale);
    const WriteOutcome outcome = writeFileAtomically(path, [&](QIODevice& out) {
        return writeArchiveCsv(out, *archive, scope.base, range.fromMs, range.toMs, scope.station, texts);
    });
    return outcome.ok ? outputtexts::written(path) : outputtexts::notWritten(path, outcome.error);
}
}  // namespace

HistoryModel::HistoryModel(const QString& archiveLocation, QObject* parent)
    : QObject(parent)
    , location_(archiveLocation)
    , queries_(archiveLocation)
{
    connect(&queries_, &HistoryQueries::overviewReady, this, &HistoryModel::showOverview);
    connect(&queries_, &HistoryQueries::columnsReady, this, &HistoryModel::showColumns);
    connect(&queries_, &HistoryQueries::pickReady, this, &HistoryModel::showPick);
    connect(&queries_, &HistoryQueries::changeMarkReady, this, &HistoryModel::showChangeMark);
    connect(&queries_, &HistoryQueries::failed, this, &HistoryModel::statusChanged);
    connect(&exportWatcher_, &QFutureWatcherBase::finished, this, [this] {
        exporting_ = false;
        emit statusChanged(exportWatcher_.result());
    });
    pollTimer_.setSingleShot(true);
    connect(&pollTimer_, &QTimer::timeout, &queries_, &HistoryQueries::askChangeMark);
    pollTimer_.start(PollIntervalMs);
    askOverview();
}

HistoryModel::~HistoryModel()
{
    // The export's file is whole or untouched before the model goes.
    exportWatcher_.waitForFinished();
}

void HistoryModel::setTimeBase(TimeBase base)
{
    scope_.base = base;
    changeScope();
}

void HistoryModel::setStation(const QString& station)
{
    scope_.station = station;
    changeScope();
}

void HistoryModel::changeScope()
{
    firstColumnsOfScope_ = columnsAsked_ + 1;
    emit scopeChanged();
    askOverview();
}

void HistoryModel::setChannels(std::vector<int> channels)
{
    channels_ = std::move(channels);
    askColumns();
}

void HistoryModel::setView(TimeRange view, int columnCount)
{
    view_ = view;
    columnCount_ = columnCount;
    askColumns();
}

void HistoryModel::askOverview()
{
    overviewDue_ = true;
    queries_.askOverview(scope_);
}

void HistoryModel::askColumns()
{
    if (view_)
        columnsAsked_ = queries_.askColumns(scope_, *view_, columnCount_, channels_);
}

void HistoryModel::showOverview(HistoryOverview overview)
{
    overviewDue_ = false;
    changeMark_ = overview.changeMark;
    // The station list keeps the station picked, even while it shows none of its frames yet.
    if (!scope_.station.isEmpty() && !overview.stations.contains(scope_.station))
        overview.stations.append(scope_.station);
    passes_.setPasses(overview.passes);
    emit overviewChanged(overview);
}

void HistoryModel::showColumns(const HistoryColumns& answer)
{
    // Answers come in the order asked; an older one still shows until the newest comes, unless it
    // was asked for another time base or station.
    if (answer.serial >= firstColumnsOfScope_)
        emit columnsChanged(answer);
}

void HistoryModel::showChangeMark(qint64 mark)
{
    pollTimer_.start(PollIntervalMs);
    if (mark != changeMark_ && !overviewDue_)
        askOverview();
}

std::optional<TimeRange> HistoryModel::pickPass(int row)
{
    const ArchivePass& pass = passes_.pass(row);
    passes_.setSelectedPass(pass.id);
    if (pass.startMs < 0)
        return std::nullopt;
    const qint64 margin = std::max(PassMarginMs, static_cast<qint64>(double(pass.endMs - pass.startMs) * PassMargin));
    return TimeRange{pass.startMs - margin, pass.endMs + margin};
}

void HistoryModel::pointAt(int channel, const TimeColumn& column, double value, const QLocale& locale)
{
    readoutLocale_ = locale;
    if (column.frames <= PickFramesLimit) {
        pickAsked_ = queries_.askPick(scope_, channel, column, value);
        return;
    }
    pickAsked_ = 0;
    emit readoutChanged(columnReadout(column.firstMs, column.lastMs, column.min, column.max, column.frames, channel,
                                      ValueText(locale)));
}

void HistoryModel::pointAway()
{
    pickAsked_ = 0;
    emit readoutChanged({});
}

void HistoryModel::showPick(const HistoryPick& pick)
{
    if (pick.serial != pickAsked_)
        return;
    emit readoutChanged(pick.sample ? historyReadout(*pick.sample, pick.channel, ValueText(readoutLocale_))
                                    : QString());
}

void HistoryModel::exportCsv(const QString& path, const QLocale& locale)
{
    if (exporting_ || !view_)
        return;
    // A long range takes a while to read and write.
    exporting_ = true;
    exportWatcher_.setFuture(QtConcurrent::run(writeCsv, path, location_, scope_, *view_, locale));
    emit statusChanged(historytext::exporting(path));
}

void HistoryModel::exportPicture(const QString& path, QSize size, const std::function<void(QPainter&)>& paint)
{
    const WriteOutcome outcome = writeHistoryPicture(path, size, historytext::historyCaption(), paint);
    emit statusChanged(outcome.ok ? outputtexts::written(path) : outputtexts::notWritten(path, outcome.error));
}

}  // namespace tuvrak
