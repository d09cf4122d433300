/*
 * Runs every archive question on a single-thread pool that owns one lazily opened ArchiveReader,
 * and delivers the answers back on this object's thread as signals through QFutureWatchers. Each
 * kind of question keeps a latest serial; a queued question whose serial is no longer the latest
 * is skipped without touching the archive. An open failure is remembered, reported once through
 * failed, and fails later questions at once until retry clears it. running_ counts the questions
 * not yet answered.
 */
#include "history/history_queries.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace tuvrak {

namespace {
// A frame stands at its first reception by any station: one a station heard at its pass's start
// may have been heard elsewhere this much earlier. Its own previous pass lies a pass gap away.
constexpr qint64 HeardEarlierElsewhereMs = 60'000;
}  // namespace

// Takes the frame nearest in time, but fills each channel from the nearest frame that has it. At
// 1000, with a frame at 990 (voltage only) and one at 1020 (voltage and temperature), the result
// has the time and voltage of 990 and the temperature of 1020. On equal distance the earlier entry
// in the vector wins; an empty vector gives none.
std::optional<ArchiveSample> nearestSample(const std::vector<ArchiveSample>& samples, qint64 timeMs)
{
    const auto distance = [timeMs](const ArchiveSample* sample) { return std::abs(sample->timeMs - timeMs); };
    const ArchiveSample* nearest = nullptr;
    std::array<const ArchiveSample*, ChannelCount> nearestWith{};
    for (const ArchiveSample& sample : samples) {
        if (!nearest || distance(&sample) < distance(nearest))
            nearest = &sample;
        for (size_t c = 0; c < ChannelCount; ++c) {
            if (sample.values[c] && (!nearestWith[c] || distance(&sample) < distance(nearestWith[c])))
                nearestWith[c] = &sample;
        }
    }
    if (!nearest)
        return std::nullopt;
    ArchiveSample read = *nearest;
    for (size_t c = 0; c < ChannelCount; ++c)
        read.values[c] = nearestWith[c] ? nearestWith[c]->values[c] : std::nullopt;
    return read;
}

HistoryQueries::HistoryQueries(QString location, QObject* parent)
    : QObject(parent)
    , location_(std::move(location))
{
    // One thread keeps the reader on a single thread and runs questions in the order asked; no
    // expiry keeps that thread, and so the reader's home, alive.
    worker_.setMaxThreadCount(1);
    worker_.setExpiryTimeout(-1);
}

HistoryQueries::~HistoryQueries()
{
    // Questions still queued are dropped; the reader closes on the thread it belongs to.
    for (std::atomic<qint64>& latest : latest_)
        ++latest;
    (void)QtConcurrent::run(&worker_, [this] { reader_.reset(); });
    // Blocks until the reset has run, so no queued lambda holding this outlives the object.
    worker_.waitForDone();
}

template <typename Answer>
qint64 HistoryQueries::post(Kind kind, std::function<Answer(ArchiveReader&, qint64)> ask,
                            std::function<void(const Answer&)> answered)
{
    // The answer, or why the archive could not be opened (empty for a question dropped).
    struct Outcome {
        std::optional<Answer> answer;
        QString openError;
    };
    // Taken on the caller's thread, so any later question of the same kind makes this one stale
    // before it runs.
    const qint64 serial = ++latest_[kind];
    ++running_;
    auto* watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, answered = std::move(answered)] {
        watcher->deleteLater();
        --running_;
        const Outcome outcome = watcher->result();
        // An outcome with neither answer nor error is a skipped question and emits nothing.
        if (outcome.answer)
            answered(*outcome.answer);
        else if (!outcome.openError.isEmpty() && !failureSaid_) {
            failureSaid_ = true;
            emit failed(outcome.openError);
        }
    });
    watcher->setFuture(QtConcurrent::run(&worker_, [this, kind, serial, ask = std::move(ask)]() -> Outcome {
        if (serial != latest_[kind].load())
            return {};
        ArchiveReader* archive = reader();
        if (!archive)
            return {std::nullopt, openError_};
        return {ask(*archive, serial), {}};
    }));
    return serial;
}

ArchiveReader* HistoryQueries::reader()
{
    // A remembered error stops further open attempts until retry clears it.
    if (!reader_ && openError_.isEmpty()) {
        QString error;
        reader_ = ArchiveReader::open(location_, &error);
        if (!reader_)
            openError_ = error.isEmpty() ? QStringLiteral("?") : error;
    }
    return reader_.get();
}

void HistoryQueries::retry()
{
    // Cleared here on the caller's thread, so the next failure is reported again.
    failureSaid_ = false;
    // On the worker, before any question asked after this: openError_ is the worker's.
    (void)QtConcurrent::run(&worker_, [this] { openError_.clear(); });
}

void HistoryQueries::askOverview(const HistoryScope& scope)
{
    post<HistoryOverview>(
        Overview,
        [scope](ArchiveReader& archive, qint64) {
            HistoryOverview overview;
            // Read first: frames archived while the rest is read show at the next look.
            overview.changeMark = archive.changeMark();
            if (const auto extent = archive.timeExtent(scope.base, scope.station))
                overview.extent = extentRange(extent->first, extent->second);
            overview.passes = archive.passes(scope.station);
            overview.stations = archive.stations();
            overview.stationSummaries = archive.stationSummaries();
            return overview;
        },
        [this](const HistoryOverview& overview) { emit overviewReady(overview); });
}

qint64 HistoryQueries::askColumns(const HistoryScope& scope, TimeRange range, int columnCount,
                                  const std::vector<int>& channels)
{
    return post<HistoryColumns>(
        Columns,
        [scope, range, columnCount, channels](ArchiveReader& archive, qint64 serial) {
            HistoryColumns answer;
            // The serial travels with the answer so HistoryModel can tell answers from another
            // scope.
            answer.serial = serial;
            for (const int channel : channels) {
                answer.channels.emplace_back(
                    channel,
                    archive.columns(channel, scope.base, range.fromMs, range.toMs, columnCount, scope.station));
            }
            // Frames without a clock are counted only at the satellite-clock base.
            if (scope.base == TimeBase::SatelliteClock)
                answer.withoutClock = archive.framesWithoutClock(range.fromMs, range.toMs, scope.station);
            return answer;
        },
        [this](const HistoryColumns& answer) { emit columnsReady(answer); });
}

qint64 HistoryQueries::askPick(const HistoryScope& scope, TimeRange range, qint64 timeMs)
{
    return post<HistoryPick>(
        Pick,
        [scope, range, timeMs](ArchiveReader& archive, qint64 serial) {
            // Reads every sample in the range, which is why HistoryModel asks only for ranges
            // under its frame limit.
            return HistoryPick{
                serial, nearestSample(archive.samples(scope.base, range.fromMs, range.toMs, scope.station), timeMs)};
        },
        [this](const HistoryPick& pick) { emit pickReady(pick); });
}

void HistoryQueries::askChangeMark()
{
    // Returns no serial; polls are never compared.
    post<qint64>(
        ChangeMark, [](ArchiveReader& archive, qint64) { return archive.changeMark(); },
        [this](const qint64& mark) { emit changeMarkReady(mark); });
}

qint64 HistoryQueries::askPassColumns(const std::vector<ArchivePass>& passes, const std::vector<int>& channels,
                                      int columnCount)
{
    return post<PassColumns>(
        Passes,
        [passes, channels, columnCount](ArchiveReader& archive, qint64 serial) {
            PassColumns answer{serial, {}};
            for (const ArchivePass& pass : passes) {
                auto& columns = answer.passes.emplace_back();
                for (const int channel : channels) {
                    // Read at reception time from a minute before the start to one millisecond
                    // past the end (end-exclusive): a pass from 600000 to 1080000 reads 540000 to
                    // 1080001.
                    columns.emplace_back(channel,
                                         archive.columns(channel, TimeBase::Reception,
                                                         pass.startMs - HeardEarlierElsewhereMs, pass.endMs + 1,
                                                         columnCount, pass.station));
                }
            }
            return answer;
        },
        [this](const PassColumns& answer) { emit passColumnsReady(answer); });
}

qint64 HistoryQueries::askFramePage(const HistoryScope& scope, TimeRange range, const SampleOrder& order,
                                    const SamplePosition& after, int frames)
{
    return post<FramePage>(
        Frames,
        [scope, range, order, after, frames](ArchiveReader& archive, qint64 serial) {
            FramePage page{serial, {}, after, false};
            page.frames =
                archive.samplePage(scope.base, range.fromMs, range.toMs, scope.station, page.next, frames, order);
            // A full page means more may follow, so a range with exactly a page's frames left asks
            // once more and gets an empty page.
            page.more = int(page.frames.size()) == frames;
            return page;
        },
        [this](const FramePage& page) { emit framePageReady(page); });
}

void HistoryQueries::askRangeAt(const HistoryScope& scope, TimeBase at, TimeRange range)
{
    post<std::optional<TimeRange>>(
        RangeAt,
        [scope, at, range](ArchiveReader& archive, qint64) -> std::optional<TimeRange> {
            // Finds the frames of the range at base at and returns their extent at the scope's
            // base, or none when there are no frames.
            const auto found = archive.timeExtentAt(scope.base, at, range.fromMs, range.toMs, scope.station);
            if (!found)
                return std::nullopt;
            return extentRange(found->first, found->second);
        },
        [this](const std::optional<TimeRange>& found) { emit rangeReady(found); });
}

}  // namespace tuvrak
