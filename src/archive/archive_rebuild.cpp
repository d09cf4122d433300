#include "archive/archive_rebuild.h"

#include "archive/archive_database.h"
#include "archive/archive_levels.h"
#include "archive/archive_texts.h"
#include "archive/network_counts.h"
#include "archive/span_columns.h"
#include "archive/sql_rows.h"

#include <QHash>
#include <QSet>
#include <QSqlError>

#include <algorithm>
#include <map>

namespace tuvrak {

namespace {
// The values a frame's bytes give now, by the frame's id.
BulkTable frameValuesTable()
{
    return {QStringLiteral("frames"),
            {"v0", "v1", "v2", "v3", "message", "id"},
            {"float8", "float8", "float8", "float8", "bytea", "bigint"},
            {},
            {},
            QStringLiteral("id")};
}

// A pass's times, frame count and min/max, by the pass's id.
BulkTable passSpansTable()
{
    return {QStringLiteral("passes"),
            QStringLiteral("start_ms, end_ms, %1, id").arg(SpanColumns).split(QStringLiteral(", ")),
            {"bigint", "bigint", "bigint", "float8", "float8", "float8", "float8", "float8", "float8", "float8",
             "float8", "bigint"},
            {},
            {},
            QStringLiteral("id")};
}

// The passes of the archive, to find the one a reception belongs to.
struct PassIndex {
    std::map<std::pair<qint64, qint64>, qint64> bySource;  // (station, source) -> pass without times
    QHash<qint64, std::map<qint64, std::pair<qint64, qint64>>> byStart;  // station -> start -> (end, pass)

    qint64 passOf(qint64 station, qint64 source, qint64 timeMs) const
    {
        if (timeMs < 0) {
            const auto it = bySource.find({station, source});
            return it == bySource.end() ? -1 : it->second;
        }
        const auto passes = byStart.constFind(station);
        if (passes == byStart.cend())
            return -1;
        auto it = passes->upper_bound(timeMs);
        if (it == passes->begin())
            return -1;
        --it;
        return timeMs <= it->second.first ? it->second.second : -1;
    }
};

struct PageFrame {
    qint64 id;
    qint64 firstMs;  // -1: none
    ChannelValues values;
    QByteArray message;
};

// Decodes every frame again, a page at a time, and renews what derives from the values and the
// receptions: the frames' values, the levels (merged into the emptied table a page's worth of
// buckets at a time, so memory stays that of a page) and the passes' spans (one per pass, written at
// the end; a pass keeps the times of its receptions, one left without any goes).
class Rebuild {
public:
    Rebuild(ArchiveDatabase& archive, int framesPerPage)
        : archive_(archive)
        , framesPerPage_(framesPerPage)
        , frames_(archive.db())
        , receptions_(archive.db())
        , values_(BulkInsert::create(archive, frameValuesTable()))
        , levels_(BulkInsert::create(archive, levelsTable()))
    {
        frames_.setForwardOnly(true);
        receptions_.setForwardOnly(true);
    }

    bool run()
    {
        QSqlQuery query(archive_.db());
        if (!readPasses() || !execBound(query, QStringLiteral("DELETE FROM levels"), {}, &error_)
            || !execBound(query, QStringLiteral("DELETE FROM levels_pending"), {}, &error_))
            return false;
        for (qint64 after = 0; readPage(after); after = page_.back().id) {
            if (!writeValues() || !addReceptions() || (level_.size() >= framesPerPage_ && !flushLevels()))
                return false;
        }
        return error_.isEmpty() && flushLevels() && writePasses()
            && execBound(query, QStringLiteral("DELETE FROM passes WHERE frames = 0"), {}, &error_);
    }

    QString error() const { return error_.isEmpty() ? archive_.db().lastError().text() : error_; }

private:
    bool readPasses()
    {
        QSqlQuery passes(archive_.db());
        passes.setForwardOnly(true);
        if (!execBound(passes, QStringLiteral("SELECT id, station_id, source_id, start_ms, end_ms FROM passes"), {},
                       &error_))
            return false;
        while (passes.next()) {
            const qint64 id = passes.value(0).toLongLong();
            const qint64 station = passes.value(1).toLongLong();
            emptyPasses_.insert(id);
            if (passes.value(3).isNull()) {
                untimedPasses_.insert(id);
                index_.bySource[{station, passes.value(2).toLongLong()}] = id;
                continue;
            }
            index_.byStart[station][passes.value(3).toLongLong()] = {passes.value(4).toLongLong(), id};
        }
        return true;
    }

    // The frames after id `after`, decoded; false at the end or on a failure.
    bool readPage(qint64 after)
    {
        page_.clear();
        if (!execBound(
                frames_,
                QStringLiteral("SELECT id, length, bytes, first_ms FROM frames WHERE id > ? ORDER BY id LIMIT %1")
                    .arg(framesPerPage_),
                {after}, &error_))
            return false;
        while (frames_.next()) {
            PageFrame& frame = page_.emplace_back();
            frame.id = frames_.value(0).toLongLong();
            frame.firstMs = frames_.value(3).isNull() ? -1 : frames_.value(3).toLongLong();
            decodeFrameValues(frames_.value(2).toByteArray(), frames_.value(1).toLongLong(), frame.values,
                              frame.message);
            // The all-stations series count a frame at its first reception.
            if (frame.firstMs >= 0)
                addToLevel(level_, levelSeries(0, TimeBase::Reception), frame.firstMs, frame.values);
            if (const auto clockMs = satelliteClockMs(frame.values))
                addToLevel(level_, levelSeries(0, TimeBase::SatelliteClock), *clockMs, frame.values);
        }
        return !page_.empty();
    }

    bool writeValues()
    {
        return values_->insert(
                   qsizetype(page_.size()),
                   [this](qsizetype i, RowValues& row) {
                       const PageFrame& frame = page_[size_t(i)];
                       for (const auto& value : frame.values)
                           row.realOrNull(value);
                       row.bytesOrNull(frame.message);
                       row.integer(frame.id);
                   },
                   {}, &error_)
            >= 0;
    }

    // The receptions of the page's frames: their stations' levels and their passes.
    bool addReceptions()
    {
        if (!execBound(receptions_,
                       QStringLiteral("SELECT frame_id, station_id, source_id, time_ms FROM receptions "
                                      "WHERE frame_id BETWEEN ? AND ?"),
                       {page_.front().id, page_.back().id}, &error_))
            return false;
        while (receptions_.next()) {
            const qint64 frameId = receptions_.value(0).toLongLong();
            const auto frame = std::lower_bound(page_.begin(), page_.end(), frameId,
                                                [](const PageFrame& f, qint64 id) { return f.id < id; });
            if (frame == page_.end() || frame->id != frameId)
                continue;  // of no frame: nothing to count
            const ChannelValues& values = frame->values;
            const qint64 station = receptions_.value(1).toLongLong();
            const qint64 time = receptions_.value(3).isNull() ? -1 : receptions_.value(3).toLongLong();
            if (time >= 0)
                addToLevel(level_, levelSeries(station, TimeBase::Reception), time, values);
            if (const auto clockMs = satelliteClockMs(values))
                addToLevel(level_, levelSeries(station, TimeBase::SatelliteClock), *clockMs, values);
            if (const qint64 pass = index_.passOf(station, receptions_.value(2).toLongLong(), time); pass >= 0)
                passes_[pass].add(std::max<qint64>(time, 0), values);
        }
        return true;
    }

    // Buckets are merged into the table once there are as many as frames in a page: a bucket of a
    // coarse level, updated at every write, is written a few times rather than once per page.
    bool flushLevels()
    {
        const bool written = writeLevels(*levels_, std::move(level_), LevelCount, &error_);
        level_.clear();
        return written;
    }

    bool writePasses()
    {
        for (const auto& [id, span] : passes_)
            emptyPasses_.remove(id);
        // A pass no reception falls in any more is counted empty, and goes.
        for (const qint64 id : std::as_const(emptyPasses_))
            passes_[id] = FrameSpan();
        const std::vector<std::pair<qint64, FrameSpan>> passes(passes_.begin(), passes_.end());
        return BulkInsert::create(archive_, passSpansTable())
                   ->insert(
                       qsizetype(passes.size()),
                       [&](qsizetype i, RowValues& row) {
                           const auto& [id, span] = passes[size_t(i)];
                           const bool timed = !untimedPasses_.contains(id) && span.frames > 0;
                           for (const qint64 ms : {span.firstMs, span.lastMs})
                               timed ? row.integer(ms) : row.null();
                           appendSpan(row, span);
                           row.integer(id);
                       },
                       {}, &error_)
            >= 0;
    }

    ArchiveDatabase& archive_;
    const int framesPerPage_;
    QSqlQuery frames_;
    QSqlQuery receptions_;
    std::unique_ptr<BulkInsert> values_;
    std::unique_ptr<BulkInsert> levels_;
    PassIndex index_;
    std::vector<PageFrame> page_;  // by id
    LevelBuckets level_;
    std::map<qint64, FrameSpan> passes_;
    QSet<qint64> emptyPasses_;  // passes no reception fell in yet
    QSet<qint64> untimedPasses_;  // passes of logs without stamps
    QString error_;
};
}  // namespace

bool aggregateArchiveAgain(ArchiveDatabase& archive, QString* error)
{
    Rebuild rebuild(archive, DefaultFramesPerPage);
    if (!rebuild.run()) {
        *error = rebuild.error();
        return false;
    }
    return countNetworkAgain(archive, error);
}

bool rebuildArchive(const QString& location, QString* error, int framesPerPage)
{
    const std::unique_ptr<ArchiveDatabase> archive = ArchiveDatabase::open(location, error);
    if (!archive)
        return false;
    QString reason;
    if (archive->beginWrite(&reason)) {
        Rebuild rebuild(*archive, framesPerPage);
        if (rebuild.run() && archive->db().commit())
            return true;
        if (reason.isEmpty())
            reason = rebuild.error();
    }
    archive->rollback();
    *error = archivetexts::writeFailed(location, reason.trimmed());
    return false;
}

}  // namespace tuvrak
