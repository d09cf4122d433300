/*
 * Answers the history window's archive questions on the thread this object lives on, with one
 * ArchiveReader opened on first use. Each ask method hands a lambda to post, which raises a serial
 * for that kind of question and queues the call. When the call runs, it goes ahead only if its
 * serial is still the newest of its kind, so only the newest of a burst queued before the thread
 * reaches them is run. Column and pick answers carry their serial back. Once the open fails,
 * failed is emitted and every later query returns unanswered.
 */
#include "window/history_queries.h"

#include "window/window_texts.h"

#include <QMetaObject>

#include <cmath>

namespace tuvrak {

// The samples are taken by value so that the winner can be moved out. Strict < keeps the earliest
// of equally near samples. distance is only read once nearest is set.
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

HistoryQueries::HistoryQueries(QString location)
    : location_(std::move(location))
{
}

HistoryQueries::~HistoryQueries() = default;

template <typename Query>
qint64 HistoryQueries::post(Kind kind, Query query)
{
    // Incrementing the atomic is one step, so asks from several threads each get a distinct
    // serial.
    const qint64 serial = ++latest_[kind];
    QMetaObject::invokeMethod(
        this,
        [this, kind, serial, query = std::move(query)] {
            // A newer ask of the same kind has raised latest_ since this one was queued. Kinds are
            // counted apart, so a pick never drops a pending columns query.
            if (serial == latest_[kind].load())
                query(serial);
        },
        Qt::QueuedConnection);
    return serial;
}

ArchiveReader* HistoryQueries::reader()
{
    // Runs only inside queued calls, so the reader is opened and used on this object's thread;
    // failed_ stops a failed open from being tried again.
    if (!reader_ && !failed_) {
        QString error;
        reader_ = ArchiveReader::open(location_, &error);
        if (!reader_) {
            failed_ = true;
            emit failed(windowtext::archiveNotOpened(location_, error));
        }
    }
    return reader_.get();
}

void HistoryQueries::askOverview(const HistoryScope& scope)
{
    post(Overview, [this, scope](qint64) {
        ArchiveReader* archive = reader();
        if (!archive)
            return;
        HistoryOverview overview;
        overview.frameCount = archive->frameCount();
        if (const auto extent = archive->timeExtent(scope.base, scope.station))
            overview.extent = extentRange(extent->first, extent->second);
        overview.passes = archive->passes(scope.station);
        overview.stations = archive->stations();
        emit overviewReady(overview);
    });
}

qint64 HistoryQueries::askColumns(const HistoryScope& scope, TimeRange range, int columnCount,
                                  const std::vector<int>& channels)
{
    return post(Columns, [this, scope, range, columnCount, channels](qint64 serial) {
        ArchiveReader* archive = reader();
        if (!archive)
            return;
        HistoryColumns answer;
        answer.serial = serial;
        for (const int channel : channels) {
            answer.channels.emplace_back(
                channel, archive->columns(channel, scope.base, range.fromMs, range.toMs, columnCount, scope.station));
        }
        // At reception time the count stays 0.
        if (scope.base == TimeBase::SatelliteClock)
            answer.withoutClock = archive->framesWithoutClock(range.fromMs, range.toMs, scope.station);
        emit columnsReady(answer);
    });
}

qint64 HistoryQueries::askPick(const HistoryScope& scope, int channel, const TimeColumn& column, double value)
{
    return post(Pick, [this, scope, channel, column, value](qint64 serial) {
        ArchiveReader* archive = reader();
        if (!archive)
            return;
        HistoryPick pick{serial, channel, {}};
        // The end is one past lastMs, so a sample at lastMs itself is asked for too.
        pick.sample = nearestSample(archive->samples(scope.base, column.firstMs, column.lastMs + 1, scope.station),
                                    channel, value);
        emit pickReady(pick);
    });
}

void HistoryQueries::askFrameCount()
{
    post(FrameCount, [this](qint64) {
        if (ArchiveReader* archive = reader())
            emit frameCountReady(archive->frameCount());
    });
}

}  // namespace tuvrak
