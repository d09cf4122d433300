#include "history/history_queries.h"

#include "history/history_texts.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace tuvrak {

std::optional<ArchiveSample> nearestSample(std::vector<ArchiveSample> samples, int channel, double value)
{
    std::optional<ArchiveSample> nearest;
    double distance = 0;
    for (ArchiveSample& sample : samples) {
        const std::optional<double>& v = sample.values[static_cast<size_t>(channel)];
        if (v && (!nearest || std::abs(*v - value) < distance)) {
            distance = std::abs(*v - value);
            nearest = std::move(sample);
        }
    }
    return nearest;
}

HistoryQueries::HistoryQueries(QString location, QObject* parent)
    : QObject(parent)
    , location_(std::move(location))
{
    worker_.setMaxThreadCount(1);
    worker_.setExpiryTimeout(-1);
}

HistoryQueries::~HistoryQueries()
{
    // Questions still queued are dropped; the reader closes on the thread it belongs to.
    for (std::atomic<qint64>& latest : latest_)
        ++latest;
    (void)QtConcurrent::run(&worker_, [this] { reader_.reset(); });
    worker_.waitForDone();
}

template <typename Answer>
qint64 HistoryQueries::post(Kind kind, std::function<Answer(ArchiveReader&, qint64)> ask,
                            std::function<void(const Answer&)> answered)
{
    const qint64 serial = ++latest_[kind];
    ++running_;
    auto* watcher = new QFutureWatcher<std::optional<Answer>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, answered = std::move(answered)] {
        watcher->deleteLater();
        --running_;
        if (const std::optional<Answer> answer = watcher->result())
            answered(*answer);
        else if (!openError_.isEmpty() && !failureSaid_) {
            failureSaid_ = true;
            emit failed(historytext::archiveNotOpened(location_, openError_));
        }
    });
    watcher->setFuture(QtConcurrent::run(&worker_, [this, kind, serial, ask = std::move(ask)]() -> std::optional<Answer> {
        if (serial != latest_[kind].load())
            return std::nullopt;
        ArchiveReader* archive = reader();
        if (!archive)
            return std::nullopt;
        return ask(*archive, serial);
    }));
    return serial;
}

ArchiveReader* HistoryQueries::reader()
{
    if (!reader_ && openError_.isEmpty()) {
        QString error;
        reader_ = ArchiveReader::open(location_, &error);
        if (!reader_)
            openError_ = error.isEmpty() ? QStringLiteral("?") : error;
    }
    return reader_.get();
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
            answer.serial = serial;
            for (const int channel : channels) {
                answer.channels.emplace_back(
                    channel, archive.columns(channel, scope.base, range.fromMs, range.toMs, columnCount, scope.station));
            }
            if (scope.base == TimeBase::SatelliteClock)
                answer.withoutClock = archive.framesWithoutClock(range.fromMs, range.toMs, scope.station);
            return answer;
        },
        [this](const HistoryColumns& answer) { emit columnsReady(answer); });
}

qint64 HistoryQueries::askPick(const HistoryScope& scope, int channel, const TimeColumn& column, double value)
{
    return post<HistoryPick>(
        Pick,
        [scope, channel, column, value](ArchiveReader& archive, qint64 serial) {
            return HistoryPick{serial, channel,
                               nearestSample(archive.samples(scope.base, column.firstMs, column.lastMs + 1, scope.station),
                                             channel, value)};
        },
        [this](const HistoryPick& pick) { emit pickReady(pick); });
}

void HistoryQueries::askChangeMark()
{
    post<qint64>(
        ChangeMark, [](ArchiveReader& archive, qint64) { return archive.changeMark(); },
        [this](const qint64& mark) { emit changeMarkReady(mark); });
}

}  // namespace tuvrak
