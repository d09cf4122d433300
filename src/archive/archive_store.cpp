#include "archive/archive_store.h"

#include "archive/archive_levels.h"
#include "archive/span_columns.h"
#include "archive/sql_rows.h"

#include <QSet>
#include <QSqlError>

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

namespace tuvrak {

namespace {
// Statements kept compiled at most; lookups of different slice sizes are statements of their own.
constexpr qsizetype MaxStatements = 64;
// Two stations hear the same transmission within this time of each other.
constexpr qint64 SameFrameWithoutClockMs = 30000;

BulkTable framesTable(bool withClock)
{
    // Frames with the clock are one row per bytes: a row that is there already is left alone.
    return {QStringLiteral("frames"),
            {"ident", "length", "bytes", "first_ms", "v0", "v1", "v2", "v3", "message"},
            {"bigint", "bigint", "bytea", "bigint", "float8", "float8", "float8", "float8", "bytea"},
            withClock ? QStringLiteral("ON CONFLICT DO NOTHING") : QString(),
            {"id", "ident", "first_ms"}};
}

// The receptions of a batch are those the archive did not hold when the batch began, read under
// the write lock: they are only appended, and the key refuses a reception twice all the same.
BulkTable receptionsTable()
{
    return {QStringLiteral("receptions"),
            {"station_id", "frame_id", "time_ms", "occurrence", "source_id"},
            {"bigint", "bigint", "bigint", "bigint", "bigint"},
            {},
            {}};
}

// Writes frames[i] as a row of framesTable().
BulkInsert::Fill frameRows(const std::vector<const ArchivedFrame*>& frames)
{
    return [&frames](qsizetype i, RowValues& row) {
        const ArchivedFrame& f = *frames[size_t(i)];
        row.integer(f.ident);
        row.integer(f.length);
        row.bytes(f.bytes);
        row.timeOrNull(f.timeMs);
        for (const auto& value : f.values)
            row.realOrNull(value);
        row.bytesOrNull(f.message);
    };
}

bool hasClock(const ArchivedFrame& frame)
{
    return hasSatelliteClock(frame.length);
}

}  // namespace

ArchiveStore::ArchiveStore(ArchiveDatabase& archive, qint64 passGapMs, qint64 writeWaitMs, std::function<void()> waiting)
    : archive_(archive)
    , passGapMs_(passGapMs)
    , writeWaitMs_(writeWaitMs)
    , waiting_(std::move(waiting))
    , lookups_(numbersPerLookup(archive.dialect()))
    , framesWithClock_(BulkInsert::create(archive, framesTable(true)))
    , framesWithoutClock_(BulkInsert::create(archive, framesTable(false)))
    , receptions_(BulkInsert::create(archive, receptionsTable()))
    , levels_(BulkInsert::create(archive, levelsTable()))
{
    // A writer's connection: SQLite keeps the identity index in its cache; PostgreSQL keeps a batch's
    // staging rows in the session's memory, and its notices (a staging table there already) off the
    // user's terminal. Only speed and quiet ride on these: a setting refused is no failure.
    QSqlQuery setting(archive.db());
    if (archive.dialect() == SqlDialect::Sqlite) {
        setting.exec(QStringLiteral("PRAGMA cache_size=-%1").arg(WriterCacheKiB));
    } else {
        setting.exec(QStringLiteral("SET client_min_messages = warning"));
        setting.exec(QStringLiteral("SET temp_buffers = '%1kB'").arg(WriterStagingKiB));
    }
}

BatchResult ArchiveStore::write(const FrameBatch& batch)
{
    return writeAll(std::span(&batch, 1)).front();
}

std::vector<BatchResult> ArchiveStore::writeAll(std::span<const FrameBatch> batches)
{
    std::vector<BatchResult> results(batches.size());
    if (std::all_of(batches.begin(), batches.end(), [](const FrameBatch& b) { return b.frames.empty(); }))
        return results;
    error_.clear();
    QString error;
    if (!archive_.beginWrite(&error, writeWaitMs_, waiting_)) {
        for (BatchResult& result : results)
            result.error = error;
        return results;
    }
    // The levels of all batches go in together: stations that share a commit share its buckets
    // of all stations.
    level_.clear();
    bool written = true;
    for (size_t i = 0; written && i < batches.size(); ++i)
        written = batches[i].frames.empty() || writeFrames(batches[i], results[i]);
    if (written)
        written = writeLevels(*levels_, std::move(level_), &error_);
    // A statement left reading would hold its snapshot past the commit.
    for (const auto& statement : std::as_const(statements_))
        statement->finish();
    if (written && archive_.db().commit())
        return results;
    if (error_.isEmpty())
        error_ = archive_.db().lastError().text();
    // A write that failed is never taken for one that worked.
    if (error_.trimmed().isEmpty())
        error_ = QStringLiteral("the batch could not be written");
    archive_.rollback();
    for (BatchResult& result : results)
        result = BatchResult{0, 0, error_, {}, 0};
    return results;
}

bool ArchiveStore::writeFrames(const FrameBatch& batch, BatchResult& result)
{
    if (!idOf(QStringLiteral("stations"), QStringLiteral("name"), batch.station, &stationId_)
        || (batch.position && !keepPosition(*batch.position)))
        return false;
    // A reception without a log (the session log could not be written) is still archived.
    sourceId_ = -1;
    if (!batch.source.isEmpty() && !idOf(QStringLiteral("sources"), QStringLiteral("path"), batch.source, &sourceId_))
        return false;
    fresh_.clear();
    for (const ArchivedFrame& frame : batch.frames)
        fresh_.push_back(&frame);
    frameIds_.assign(fresh_.size(), 0);
    createdFrame_.assign(fresh_.size(), false);
    known_.assign(fresh_.size(), false);
    earliestOf_.clear();
    if (!resolveClockFrames() || !findKnownWithoutClock())
        return false;
    dropKnown(result);
    if (fresh_.empty())
        return true;
    if (!resolveFramesWithoutClock() || !moveFirstTimes() || !insertReceptions(result) || !updatePasses())
        return false;
    addToLevels();
    for (const ArchivedFrame* frame : fresh_)
        result.addedFrames.push_back(frame - batch.frames.data());
    result.newFrames = std::count(createdFrame_.begin(), createdFrame_.end(), true);
    return true;
}

bool ArchiveStore::keepPosition(const StationPosition& position)
{
    return run(QStringLiteral("UPDATE stations SET latitude = ?, longitude = ? WHERE id = ?"),
                     {position.latitude, position.longitude, stationId_});
}

void ArchiveStore::dropKnown(BatchResult& result)
{
    size_t kept = 0;
    for (size_t i = 0; i < fresh_.size(); ++i) {
        if (known_[i]) {
            ++result.alreadyThere;
            continue;
        }
        fresh_[kept] = fresh_[i];
        frameIds_[kept] = frameIds_[i];
        createdFrame_[kept] = createdFrame_[i];
        ++kept;
    }
    fresh_.resize(kept);
    frameIds_.resize(kept);
    createdFrame_.resize(kept);
}

bool ArchiveStore::run(const QString& sql, const QVariantList& values)
{
    // Each statement is compiled once per connection: a commit of many stations repeats them all.
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        if (statements_.size() >= MaxStatements)
            statements_.clear();
        it = statements_.insert(sql, std::make_shared<QSqlQuery>(archive_.db()));
    }
    query_ = it->get();
    return execBound(*query_, sql, values, &error_);
}

bool ArchiveStore::idOf(const QString& table, const QString& column, const QString& value, qint64* id)
{
    // Station names are case-free (a unique index on lower(name)); paths are not.
    const QString match = table == QLatin1String("stations") ? QStringLiteral("lower(%1) = lower(?)")
                                                             : QStringLiteral("%1 = ?");
    if (!run(QStringLiteral("INSERT INTO %1 (%2) VALUES (?) ON CONFLICT DO NOTHING").arg(table, column),
                   {value})
        || !run(QStringLiteral("SELECT id FROM %1 WHERE ").arg(table) + match.arg(column), {value}))
        return false;
    if (!query_->next()) {
        error_ = QStringLiteral("%1 %2 could not be added to %3").arg(column, value, table);
        return false;
    }
    *id = query_->value(0).toLongLong();
    return true;
}

bool ArchiveStore::resolveClockFrames()
{
    // One row per identity, sorted by it: the frame of it with the batch's earliest time.
    std::vector<const ArchivedFrame*> rows;
    for (const ArchivedFrame* frame : fresh_) {
        if (hasClock(*frame))
            rows.push_back(frame);
    }
    if (rows.empty())
        return true;
    std::sort(rows.begin(), rows.end(), [](const ArchivedFrame* a, const ArchivedFrame* b) {
        return std::tuple(a->ident, a->timeMs < 0, a->timeMs) < std::tuple(b->ident, b->timeMs < 0, b->timeMs);
    });
    rows.erase(std::unique(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->ident == b->ident; }),
               rows.end());
    const auto rowOf = [&rows](qint64 ident) {
        return size_t(std::lower_bound(rows.begin(), rows.end(), ident, [](const auto* f, qint64 i) { return f->ident < i; })
                      - rows.begin());
    };
    std::vector<qint64> ids(rows.size(), -1);
    std::vector<char> created(rows.size(), false);
    std::vector<char> heard(rows.size(), false);  // by this station before
    const auto inserted = [&](const std::optional<qint64>* row) {
        const size_t r = rowOf(*row[1]);
        ids[r] = *row[0];
        created[r] = true;
    };
    if (framesWithClock_->insert(qsizetype(rows.size()), frameRows(rows), inserted, &error_) < 0)
        return false;
    // The others were archived before: their ids, whether this station holds them already (any log,
    // path or connection may have brought them), and an earlier time.
    std::vector<const ArchivedFrame*> existing;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (!created[r])
            existing.push_back(rows[r]);
    }
    const bool found = forSlices(qsizetype(existing.size()), lookups_, [&](qsizetype first, qsizetype count) {
        QVariantList idents;
        for (qsizetype i = first; i < first + count; ++i)
            idents << existing[size_t(i)]->ident;
        QVariantList bound{stationId_};
        const QString in = inWholeNumbers(archive_.dialect(), idents, bound);
        if (!run(QStringLiteral("SELECT f.id, f.ident, f.first_ms, EXISTS (SELECT 1 FROM receptions r WHERE "
                                      "r.station_id = ? AND r.frame_id = f.id) FROM frames f WHERE f.length <> 27 AND f.ident%1")
                           .arg(in),
                       bound))
            return false;
        while (query_->next()) {
            const qint64 id = query_->value(0).toLongLong();
            const size_t r = rowOf(query_->value(1).toLongLong());
            ids[r] = id;
            if (query_->value(3).toBool()) {
                heard[r] = true;
                continue;
            }
            const qint64 time = rows[r]->timeMs;
            if (time >= 0 && (query_->value(2).isNull() || time < query_->value(2).toLongLong()))
                earliestOf_.insert(id, time);
        }
        return true;
    });
    if (!found)
        return false;
    for (size_t i = 0; i < fresh_.size(); ++i) {
        if (!hasClock(*fresh_[i]))
            continue;
        const size_t r = rowOf(fresh_[i]->ident);
        frameIds_[i] = ids[r];
        if (frameIds_[i] < 0) {
            error_ = QStringLiteral("frame %1 vanished while it was archived").arg(fresh_[i]->ident);
            return false;
        }
        // A station hears a frame with the clock once: the batch's earliest is its reception.
        known_[i] = heard[r] || fresh_[i] != rows[r];
        // The first reception of a new frame brings it into the all-stations levels.
        createdFrame_[i] = !known_[i] && created[r];
    }
    return true;
}

bool ArchiveStore::findKnownWithoutClock()
{
    // Identity: equal bytes at an equal time, the n-th such in its stream.
    using Key = std::tuple<qint64, qint64, qint64>;
    std::set<Key> batch;
    qint64 from = std::numeric_limits<qint64>::max();
    qint64 to = std::numeric_limits<qint64>::min();
    bool untimed = false;
    for (size_t i = 0; i < fresh_.size(); ++i) {
        const ArchivedFrame& frame = *fresh_[i];
        if (hasClock(frame))
            continue;
        const Key key{frame.ident, frame.timeMs, frame.occurrence};
        known_[i] = !batch.insert(key).second;
        if (frame.timeMs < 0) {
            untimed = true;
            continue;
        }
        from = std::min(from, frame.timeMs);
        to = std::max(to, frame.timeMs);
    }
    if (batch.empty())
        return true;
    const QString sql = QStringLiteral("SELECT f.ident, r.time_ms, r.occurrence FROM receptions r JOIN frames f ON f.id = "
                                       "r.frame_id WHERE r.station_id = ? AND f.length = 27 AND ");
    std::set<Key> archived;
    const auto read = [&](const QString& when, const QVariantList& values) {
        if (!run(sql + when, values))
            return false;
        while (query_->next()) {
            archived.insert({query_->value(0).toLongLong(), query_->value(1).isNull() ? -1 : query_->value(1).toLongLong(),
                             query_->value(2).toLongLong()});
        }
        return true;
    };
    if ((from <= to && !read(QStringLiteral("r.time_ms BETWEEN ? AND ?"), {stationId_, from, to}))
        || (untimed && !read(QStringLiteral("r.time_ms IS NULL"), {stationId_})))
        return false;
    for (size_t i = 0; i < fresh_.size(); ++i) {
        const ArchivedFrame& frame = *fresh_[i];
        if (!hasClock(frame) && archived.count({frame.ident, frame.timeMs, frame.occurrence}) > 0)
            known_[i] = true;
    }
    return true;
}

bool ArchiveStore::resolveFramesWithoutClock()
{
    std::vector<size_t> timed;
    std::vector<size_t> unmatched;
    QSet<qint64> idents;
    qint64 from = std::numeric_limits<qint64>::max();
    qint64 to = std::numeric_limits<qint64>::min();
    for (size_t i = 0; i < fresh_.size(); ++i) {
        const ArchivedFrame& frame = *fresh_[i];
        if (hasClock(frame))
            continue;
        if (frame.timeMs < 0) {
            unmatched.push_back(i);
            continue;
        }
        timed.push_back(i);
        idents.insert(frame.ident);
        from = std::min(from, frame.timeMs - SameFrameWithoutClockMs);
        to = std::max(to, frame.timeMs + SameFrameWithoutClockMs);
    }
    // Frames of equal bytes that other stations heard around the same time.
    struct Candidate {
        qint64 id;
        qint64 firstMs;
        bool taken = false;
    };
    QMultiHash<qint64, Candidate> candidates;
    const QList<qint64> identList(idents.begin(), idents.end());
    const bool read = forSlices(identList.size(), lookups_, [&](qsizetype first, qsizetype count) {
        QVariantList slice;
        for (qsizetype i = first; i < first + count; ++i)
            slice << identList[i];
        QVariantList values;
        const QString in = inWholeNumbers(archive_.dialect(), slice, values);
        values << from << to << stationId_;
        if (!run(QStringLiteral("SELECT f.id, f.ident, f.first_ms FROM frames f WHERE f.length = 27 AND f.ident%1 "
                                      "AND f.first_ms BETWEEN ? AND ? AND NOT EXISTS (SELECT 1 FROM receptions r "
                                      "WHERE r.frame_id = f.id AND r.station_id = ?)")
                           .arg(in),
                       values))
            return false;
        while (query_->next())
            candidates.insert(query_->value(1).toLongLong(), {query_->value(0).toLongLong(), query_->value(2).toLongLong()});
        return true;
    });
    if (!read)
        return false;
    for (const size_t i : timed) {
        const qint64 time = fresh_[i]->timeMs;
        Candidate* nearest = nullptr;
        for (auto it = candidates.find(fresh_[i]->ident); it != candidates.end() && it.key() == fresh_[i]->ident; ++it) {
            const qint64 distance = std::abs(it->firstMs - time);
            if (!it->taken && distance <= SameFrameWithoutClockMs
                && (!nearest || distance < std::abs(nearest->firstMs - time)))
                nearest = &*it;
        }
        if (!nearest) {
            unmatched.push_back(i);
            continue;
        }
        // A station hears a frame once: its next equal frame is another one.
        nearest->taken = true;
        frameIds_[i] = nearest->id;
        if (time < nearest->firstMs)
            earliestOf_.insert(nearest->id, time);
    }
    if (unmatched.empty())
        return true;
    std::vector<const ArchivedFrame*> rows;
    for (const size_t i : unmatched)
        rows.push_back(fresh_[i]);
    // Rows come back in no promised order; equal bytes at an equal time are alike, so either id fits.
    QMultiHash<std::pair<qint64, qint64>, qint64> created;
    const auto inserted = [&](const std::optional<qint64>* row) { created.insert({*row[1], row[2].value_or(-1)}, *row[0]); };
    if (framesWithoutClock_->insert(qsizetype(rows.size()), frameRows(rows), inserted, &error_) < 0)
        return false;
    for (const size_t i : unmatched) {
        const auto it = created.find({fresh_[i]->ident, fresh_[i]->timeMs});
        if (it == created.end()) {
            error_ = QStringLiteral("frame %1 vanished while it was archived").arg(fresh_[i]->ident);
            return false;
        }
        frameIds_[i] = it.value();
        createdFrame_[i] = true;
        created.erase(it);
    }
    return true;
}

bool ArchiveStore::moveFirstTimes()
{
    for (auto it = earliestOf_.cbegin(); it != earliestOf_.cend(); ++it) {
        if (!run(QStringLiteral("UPDATE frames SET first_ms = ? WHERE id = ? AND (first_ms IS NULL OR first_ms > ?)"),
                       {it.value(), it.key(), it.value()}))
            return false;
    }
    return true;
}

bool ArchiveStore::insertReceptions(BatchResult& result)
{
    const qint64 added = receptions_->insert(
        qsizetype(fresh_.size()),
        [&](qsizetype i, RowValues& row) {
            row.integer(stationId_);
            row.integer(frameIds_[size_t(i)]);
            row.timeOrNull(fresh_[size_t(i)]->timeMs);
            row.integer(fresh_[size_t(i)]->occurrence);
            row.timeOrNull(sourceId_);
        },
        {}, &error_);
    if (added < 0)
        return false;
    result.added += added;
    return true;
}

bool ArchiveStore::updatePasses()
{
    std::vector<const ArchivedFrame*> timed;
    FrameSpan untimed;
    for (const ArchivedFrame* frame : fresh_) {
        if (frame->timeMs >= 0)
            timed.push_back(frame);
        else
            untimed.add(0, frame->values);
    }
    std::sort(timed.begin(), timed.end(), [](const auto* a, const auto* b) { return a->timeMs < b->timeMs; });
    // Runs of frames no more than the gap apart; each joins the passes of the station it reaches.
    FrameSpan run;
    for (size_t i = 0; i < timed.size(); ++i) {
        run.add(timed[i]->timeMs, timed[i]->values);
        if (i + 1 < timed.size() && timed[i + 1]->timeMs - timed[i]->timeMs <= passGapMs_)
            continue;
        if (!mergePass(true, {stationId_, run.lastMs + passGapMs_, run.firstMs - passGapMs_}, run))
            return false;
        run = FrameSpan();
    }
    return untimed.frames == 0
        || mergePass(false, {stationId_, sourceId_}, untimed);
}

bool ArchiveStore::mergePass(bool timed, const QVariantList& keys, FrameSpan span)
{
    // A timed pass takes the station's passes it reaches; a log without stamps has one of its own.
    const QString where = timed ? QStringLiteral("station_id = ? AND source_id IS NULL AND start_ms <= ? AND end_ms >= ?")
                                : QStringLiteral("station_id = ? AND source_id = ?");
    if (!run(QStringLiteral("SELECT id, start_ms, end_ms, %1 FROM passes WHERE %2 ORDER BY id").arg(SpanColumns, where),
                   keys))
        return false;
    QVariantList merged;
    while (query_->next()) {
        merged << query_->value(0);
        if (timed) {
            span.firstMs = std::min(span.firstMs, query_->value(1).toLongLong());
            span.lastMs = std::max(span.lastMs, query_->value(2).toLongLong());
        }
        mergeSpanColumns(*query_, 3, span);
    }
    // A pass without times is its source's, and one with them is the station's.
    QVariantList values;
    VariantRow row(values);
    if (merged.isEmpty()) {
        row.integer(stationId_);
        timed ? row.null() : row.integer(sourceId_);
    }
    for (const qint64 ms : {span.firstMs, span.lastMs})
        timed ? row.integer(ms) : row.null();
    appendSpan(row, span);
    if (merged.isEmpty())
        return run(QStringLiteral("INSERT INTO passes (station_id, source_id, start_ms, end_ms, %1) VALUES %2")
                             .arg(SpanColumns, placeholders(int(values.size()))),
                         values);
    values << merged.takeFirst();
    if (!run(QStringLiteral("UPDATE passes SET start_ms = ?, end_ms = ?, frames = ?, min0 = ?, max0 = ?, min1 = ?, "
                                  "max1 = ?, min2 = ?, max2 = ?, min3 = ?, max3 = ? WHERE id = ?"),
                   values))
        return false;
    // The run filled the gap between passes: they are one now.
    return merged.isEmpty()
        || run(QStringLiteral("DELETE FROM passes WHERE id IN %1").arg(placeholders(int(merged.size()))),
                     merged);
}

void ArchiveStore::addToLevels()
{
    LevelBuckets& level = level_;
    for (size_t i = 0; i < fresh_.size(); ++i) {
        const ArchivedFrame& f = *fresh_[i];
        if (f.timeMs >= 0) {
            addToLevel(level, levelSeries(stationId_, TimeBase::Reception), f.timeMs, f.values);
            if (createdFrame_[i])
                addToLevel(level, levelSeries(0, TimeBase::Reception), f.timeMs, f.values);
        }
        if (const auto clockMs = satelliteClockMs(f.values)) {
            addToLevel(level, levelSeries(stationId_, TimeBase::SatelliteClock), *clockMs, f.values);
            if (createdFrame_[i])
                addToLevel(level, levelSeries(0, TimeBase::SatelliteClock), *clockMs, f.values);
        }
    }
}

}  // namespace tuvrak
