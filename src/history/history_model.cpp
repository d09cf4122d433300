/*
 * Stands between a window and the archive: scope, channel and view changes become questions posted
 * through HistoryQueries, and their answers come back as signals or rows in the table models. Each
 * question returns a serial, and the serial of the latest one (framePageAsked_, pickAsked_,
 * firstColumnsOfScope_) decides whether an answer still belongs to what is shown. A one-shot poll
 * timer asks for the change mark every second, and a new mark rereads the overview. Trouble is
 * shown as it comes and, for a server archive, retried on a timer. The CSV export runs on a pool
 * thread with a reader of its own.
 */
#include "history/history_model.h"

#include "archive/archive_csv.h"
#include "archive/archive_location.h"
#include "history/history_picture.h"
#include "history/history_readout.h"
#include "history/history_texts.h"
#include "output/output_texts.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace tuvrak {

namespace {
// New frames are looked for this often; the look reads one number, never counts.
constexpr int PollIntervalMs = 1000;
// An archive on a server that cannot be reached is tried again this often.
constexpr int RetryIntervalMs = 5000;
// Above this many frames in a column under the crosshair, the read-out names the columns, not one
// frame: reading them all would hold up the view's questions.
constexpr int PickFramesLimit = 2000;

// Runs on a pool thread, so it opens its own reader rather than borrowing the one owned by the
// query worker; it returns the status text to show, which is the open error when the archive
// cannot be opened.
QString writeCsv(const QString& path, const QString& location, const HistoryScope& scope, TimeRange range,
                 const QLocale& locale)
{
    QString error;
    const std::unique_ptr<ArchiveReader> archive = ArchiveReader::open(location, &error);
    if (!archive)
        return error;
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
    connect(&queries_, &HistoryQueries::failed, this, &HistoryModel::showTrouble);
    // No answer means the kept range has no frames at the new time base, and the view is then left
    // where it is.
    connect(&queries_, &HistoryQueries::rangeReady, this, [this](std::optional<TimeRange> range) {
        if (range)
            emit rangeKept(withRoom(*range));
    });
    connect(&queries_, &HistoryQueries::framePageReady, this, [this](const FramePage& page) {
        // Pages of an earlier view are not shown.
        if (page.serial != framePageAsked_)
            return;
        // The position the answer reports, so the next page asked for begins where this one ended.
        framesRead_ = page.next;
        frames_.appendPage(page.frames, page.more);
    });
    connect(&frames_, &FrameTableModel::pageWanted, this, &HistoryModel::askFramePage);
    // The table has already emptied its rows for the new order, so reading starts again from the
    // first position.
    connect(&frames_, &FrameTableModel::orderChanged, this, [this] {
        framesRead_ = {};
        askFramePage();
    });
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &HistoryModel::retry);
    // Clears the busy flag before the status goes out, so a handler of statusChanged can start the
    // next export.
    connect(&exportWatcher_, &QFutureWatcherBase::finished, this, [this] {
        exporting_ = false;
        emit statusChanged(exportWatcher_.result());
    });
    // One-shot, and restarted only in showChangeMark after each answer: looks never pile up behind
    // a slow archive, and while the archive fails to open none comes back, so polling pauses until
    // showOverview restarts it.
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

void HistoryModel::setTimeBase(TimeBase base, std::optional<TimeRange> kept)
{
    // The old base goes along so showOverview can carry the kept range over to the new base;
    // setStation passes none because times keep their meaning across stations.
    const TimeBase from = scope_.base;
    scope_.base = base;
    changeScope(kept, from);
}

void HistoryModel::setStation(const QString& station, std::optional<TimeRange> kept)
{
    scope_.station = station;
    changeScope(kept, std::nullopt);
}

void HistoryModel::changeScope(std::optional<TimeRange> kept, std::optional<TimeBase> keptFrom)
{
    keptView_ = kept;
    keptFrom_ = keptFrom;
    // Serials only grow, so every columns answer numbered up to the current columnsAsked_ was
    // asked in the old scope; for example, with 7 asked so far, answers 1 to 7 are ignored and the
    // next ask gets 8.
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
    // Nothing is asked until setView has given a range.
    if (!view_)
        return;
    columnsAsked_ = queries_.askColumns(scope_, *view_, columnCount_, channels_);
    // The frames list starts again at the first frame of another view or scope; it stays where it
    // was scrolled to while the channels change or frames come.
    const FramesOf shown{view_->fromMs, view_->toMs, scope_.base, scope_.station};
    // Comparing range, base and station as one tuple keeps the frames list scrolled when only the
    // channels change.
    if (framesOf_ == shown)
        return;
    framesOf_ = shown;
    frames_.clear();
    framesRead_ = {};
    askFramePage();
}

void HistoryModel::askFramePage()
{
    // framePageAsked_ is replaced on every ask, so only the page of the newest question gets
    // through the serial check.
    if (view_)
        framePageAsked_ = queries_.askFramePage(scope_, *view_, frames_.order(), framesRead_, frames_.pageFrames());
}

void HistoryModel::showOverview(HistoryOverview overview)
{
    // Lets the next changed mark ask again; changeMark_ is what later polls are compared against.
    overviewDue_ = false;
    changeMark_ = overview.changeMark;
    // The station list keeps the station picked, even while it shows none of its frames yet.
    if (!scope_.station.isEmpty() && !overview.stations.contains(scope_.station))
        overview.stations.append(scope_.station);
    passes_.setPasses(overview.passes);
    stations_.setStations(overview.stationSummaries);
    if (!trouble_.isEmpty()) {
        trouble_.clear();
        emit troubleChanged(trouble_);
        pollTimer_.start(PollIntervalMs);
    }
    emit overviewChanged(overview);
    // std::exchange uses the kept view once: later overviews from polling do not move the view
    // again.
    if (const std::optional<TimeRange> kept = std::exchange(keptView_, std::nullopt)) {
        if (keptFrom_ && *keptFrom_ != scope_.base)
            queries_.askRangeAt(scope_, *keptFrom_, *kept);
        else
            emit rangeKept(*kept);
    }
}

void HistoryModel::showTrouble(const QString& reason)
{
    trouble_ = reason;
    emit troubleChanged(reason);
    emit statusChanged(reason);
    // Only a server archive is retried on a timer; other locations wait for a call to retry.
    if (isPostgresLocation(location_))
        retryTimer_.start(RetryIntervalMs);
}

void HistoryModel::retry()
{
    // Stopping the timer keeps a retry made by hand from being followed by a second timed one.
    retryTimer_.stop();
    // Clears the worker's open error before the questions below, so they open the archive again
    // instead of failing at once.
    queries_.retry();
    askOverview();
    askColumns();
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
    // overviewDue_ stops a reread from piling up: if the stored mark is 41 and a poll returns 42,
    // one overview is asked for, and a second 42 that comes before it arrives asks nothing more.
    if (mark != changeMark_ && !overviewDue_)
        askOverview();
}

std::optional<TimeRange> HistoryModel::pickPass(int row)
{
    const ArchivePass& pass = passes_.pass(row);
    passes_.setSelectedPass(pass.id);
    // A negative start marks a pass without times; it is still selected, but there is no range to
    // show.
    if (pass.startMs < 0)
        return std::nullopt;
    return withRoom({pass.startMs, pass.endMs});
}

void HistoryModel::comparePasses(const std::vector<int>& rows)
{
    std::vector<ArchivePass> picked;
    picked.reserve(rows.size());
    for (const int row : rows)
        picked.push_back(passes_.pass(row));
    comparison_.compare(std::move(picked), channels_);
}

void HistoryModel::pointAt(qint64 timeMs, const std::vector<CrosshairColumn>& columns, const QLocale& locale)
{
    readoutLocale_ = locale;
    pointedColumns_ = columns;
    // Cleared first, so a pick answered for an earlier position does not match when this position
    // asks for none.
    pickAsked_ = 0;
    std::optional<TimeRange> range;
    int frames = 0;
    for (const CrosshairColumn& c : columns) {
        if (!c.column || c.column->frames <= 0)
            continue;
        frames = std::max(frames, c.column->frames);
        // The range spans every column with frames and is end-exclusive: columns 1000–1999 and
        // 1500–2499 give 1000 to 2500. The frame count is the largest single column, not a sum.
        range = range
            ? TimeRange{std::min(range->fromMs, c.column->firstMs), std::max(range->toMs, c.column->lastMs + 1)}
            : TimeRange{c.column->firstMs, c.column->lastMs + 1};
    }
    // The column read-out shows at once; a pick answer replaces it later.
    emit readoutChanged(columnReadout(columns, ValueText(locale)));
    if (range && frames <= PickFramesLimit)
        pickAsked_ = queries_.askPick(scope_, *range, timeMs);
}

void HistoryModel::pointAway()
{
    pickAsked_ = 0;
    emit readoutChanged({});
}

void HistoryModel::showPick(const HistoryPick& pick)
{
    // A pick of an empty range has no sample, and the column read-out then stays.
    if (pick.serial == pickAsked_ && pick.sample)
        emit readoutChanged(historyReadout(*pick.sample, pointedColumns_, ValueText(readoutLocale_)));
}

void HistoryModel::exportCsv(const QString& path, const QLocale& locale)
{
    // One export at a time, and only once a view has been set.
    if (exporting_ || !view_)
        return;
    // A long range takes a while to read and write.
    exporting_ = true;
    // Scope, view and location are passed as values, so later changes to the model do not reach
    // the running export.
    exportWatcher_.setFuture(QtConcurrent::run(writeCsv, path, location_, scope_, *view_, locale));
    emit statusChanged(historytext::exporting(path));
}

QString HistoryModel::pictureTitle(const QLocale& locale) const
{
    const ValueText texts(locale);
    // Before any view is set, the title uses a default range.
    const TimeRange view = view_.value_or(TimeRange{});
    return historytext::pictureTitle(utcTimeText(view.fromMs, texts, false), utcTimeText(view.toMs, texts, false),
                                     scope_.station);
}

void HistoryModel::exportPicture(const QString& path, QSize size, const std::function<void(QPainter&)>& paint)
{
    // The locale is the one last given to pointAt.
    const WriteOutcome outcome = writeHistoryPicture(path, size, pictureTitle(readoutLocale_), paint);
    emit statusChanged(outcome.ok ? outputtexts::written(path) : outputtexts::notWritten(path, outcome.error));
}

}  // namespace tuvrak
