/*
 * Writes batches of received frames, one batch per station and stream, into the archive in a
 * single transaction per writeAll call: frames, receptions, passes and first-level time buckets.
 * writeAll takes the write lock and splits the batches into rounds in which no station appears
 * twice. For each round, writeRound resolves station and source ids, matches frames that carry the
 * satellite clock by identity and frames without it by equal bytes near in time, drops receptions
 * already held, inserts new frames and receptions, and merges timed runs into passes. After the
 * last round, silences, commit counts and level buckets are written and the transaction commits;
 * any failure rolls all of it back and gives every batch the same error. Compiled statements are
 * cached per SQL text, and query_ points at the one run last.
 */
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

// Frames with the clock are inserted with ON CONFLICT DO NOTHING, so the inserted callback fires
// only for rows that were really added; resolveClockFrames relies on this to tell new frames from
// archived ones. Frames without the clock have no such clause, so each one sent becomes a row of
// its own. The last list names the columns handed back for each inserted row, read as row[0],
// row[1] and row[2] by the callbacks.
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
    // No columns are handed back, so callers pass an empty callback.
    return {QStringLiteral("receptions"),
            {"station_id", "frame_id", "time_ms", "occurrence", "source_id"},
            {"bigint", "bigint", "bigint", "bigint", "bigint"},
            {},
            {}};
}

// Writes frames[i] as a row of framesTable().
BulkInsert::Fill frameRows(const std::vector<const ArchivedFrame*>& frames)
{
    // The lambda holds frames by reference, so the vector must outlive the insert. Values go in
    // the order of framesTable's columns, with one real per v column.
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

// A stream that brought only bytes that were no frame (a badly tuned modem) is counted too.
bool carriesAnything(const FrameBatch& batch)
{
    return !batch.frames.empty() || batch.strayBytes > 0;
}

bool hasClock(const ArchivedFrame& frame)
{
    // The clock is decided by the frame's length alone; the SQL below picks frames without the
    // clock by length 27 and the others by any other length, so both tests have to agree.
    return hasSatelliteClock(frame.length);
}

// A round's new passes, appended; the passes it changed, updated by their id.
BulkTable newPassesTable()
{
    // The column list is built by splitting on ", ", and its 15 types have to line up with it: 5
    // bigints (SpanColumns starts with frames), 8 reals, then shared and longest_silence_ms.
    // Changing SpanColumns means changing this type list too.
    return {QStringLiteral("passes"),
            QStringLiteral("station_id, source_id, start_ms, end_ms, ")
                .append(SpanColumns)
                .append(QStringLiteral(", shared, longest_silence_ms"))
                .split(QStringLiteral(", ")),
            {"bigint", "bigint", "bigint", "bigint", "bigint", "float8", "float8", "float8", "float8", "float8",
             "float8", "float8", "float8", "bigint", "bigint"},
            {},
            {}};
}

BulkTable changedPassesTable()
{
    // The columns are the same as for new passes without station and source, with id last as the
    // key of the update, so each row's values have to end with the pass id, as in writePasses.
    return {QStringLiteral("passes"),
            QStringLiteral("start_ms, end_ms, ")
                .append(SpanColumns)
                .append(QStringLiteral(", shared, longest_silence_ms, id"))
                .split(QStringLiteral(", ")),
            {"bigint", "bigint", "bigint", "float8", "float8", "float8", "float8", "float8", "float8", "float8",
             "float8", "bigint", "bigint", "bigint"},
            {},
            {},
            QStringLiteral("id")};
}

}  // namespace

// Every bulk statement is prepared once here against this connection. lookups_ is the slice size
// forSlices uses to split long IN lists for the dialect.
ArchiveStore::ArchiveStore(ArchiveDatabase& archive, qint64 passGapMs, qint64 writeWaitMs,
                           std::function<void()> waiting)
    : archive_(archive)
    , passGapMs_(passGapMs)
    , writeWaitMs_(writeWaitMs)
    , waiting_(std::move(waiting))
    , lookups_(numbersPerLookup(archive.dialect()))
    , framesWithClock_(BulkInsert::create(archive, framesTable(true)))
    , framesWithoutClock_(BulkInsert::create(archive, framesTable(false)))
    , receptions_(BulkInsert::create(archive, receptionsTable()))
    , newPasses_(BulkInsert::create(archive, newPassesTable()))
    , changedPasses_(BulkInsert::create(archive, changedPassesTable()))
    , levels_(BulkInsert::create(archive, levelsTable()))
    , pendingLevels_(BulkInsert::create(archive, pendingLevelsTable()))
{
    // A writer's connection: SQLite keeps the identity index in its cache; PostgreSQL keeps a batch's
    // staging rows in the session's memory, and its notices (a staging table there already) off the
    // user's terminal. Only speed and quiet ride on these: a setting refused is no failure.
    QSqlQuery setting(archive.db());
    // A negative cache_size is read by SQLite as a size in KiB rather than in pages. The results
    // of these statements are ignored.
    if (archive.dialect() == SqlDialect::Sqlite) {
        setting.exec(QStringLiteral("PRAGMA cache_size=-%1").arg(WriterCacheKiB));
    } else {
        setting.exec(QStringLiteral("SET client_min_messages = warning"));
        setting.exec(QStringLiteral("SET temp_buffers = '%1kB'").arg(WriterStagingKiB));
    }
}

BatchResult ArchiveStore::write(const FrameBatch& batch)
{
    // front() is safe because writeAll always returns one result per batch.
    return writeAll(std::span(&batch, 1)).front();
}

std::vector<BatchResult> ArchiveStore::writeAll(std::span<const FrameBatch> batches, Recount recount)
{
    std::vector<BatchResult> results(batches.size());
    // Batches with no frames and no stray bytes take no lock and return zeroed results without an
    // error.
    if (std::all_of(batches.begin(), batches.end(), [](const FrameBatch& b) { return !carriesAnything(b); }))
        return results;
    error_.clear();
    QString error;
    if (!archive_.beginWrite(&error, writeWaitMs_, waiting_)) {
        for (BatchResult& result : results)
            result.error = error;
        return results;
    }
    // The levels of all batches go in together: stations that share a commit share its buckets
    // of all stations. A station's batches go in rounds, so each reads what its last one wrote.
    level_.clear();
    heardOnlyHere_.clear();
    streams_.clear();
    staleSilences_.clear();
    bool written = true;
    // Rounds are cut greedily at the first repeated station. For example, batches north, south,
    // North, east give {north, south} and then {North, east}. Each round holds at least one batch,
    // so the loop always advances.
    for (size_t first = 0; written && first < batches.size();) {
        // Station names are case-free: "North" after "north" is the same station's next round.
        QSet<QString> stations;
        size_t end = first;
        for (; end < batches.size(); ++end) {
            const QString station = batches[end].station.toLower();
            if (stations.contains(station))
                break;
            stations.insert(station);
        }
        // results is sliced in parallel with batches, so batch i always fills results[i].
        written = writeRound(batches.subspan(first, end - first), std::span(results).subspan(first, end - first));
        first = end;
    }
    // The level buckets and counts gathered by every round are written once, after the last round.
    // With Recount::Later the wider levels are left for recountPending.
    if (written)
        written = recountStaleSilences(recount) && writeCommitCounts() && writeFirstLevel()
            && (recount == Recount::Later || tuvrak::deriveWiderLevels(archive_.db(), &error_));
    // This runs on failure too, before the rollback, so no cached statement still holds a read
    // open.
    finishStatements();
    if (written && archive_.db().commit())
        return results;
    // The statement error takes precedence; the connection's last error is only a fallback.
    if (error_.isEmpty())
        error_ = archive_.db().lastError().text();
    // A write that failed is never taken for one that worked.
    if (error_.trimmed().isEmpty())
        error_ = QStringLiteral("the batch could not be written");
    archive_.rollback();
    // Even batches of rounds that succeeded are reported failed, because the rollback undid them.
    for (BatchResult& result : results)
        result = BatchResult{0, 0, error_, {}, 0};
    return results;
}

bool ArchiveStore::writeRound(std::span<const FrameBatch> batches, std::span<BatchResult> results)
{
    // round_ holds only batches that carry something; each Pending points back at its batch and at
    // its result slot.
    round_.clear();
    earliestOf_.clear();
    for (size_t i = 0; i < batches.size(); ++i) {
        if (carriesAnything(batches[i])) {
            round_.emplace_back();
            round_.back().batch = &batches[i];
            round_.back().result = &results[i];
        }
    }
    if (round_.empty())
        return true;
    if (!resolveStations())
        return false;
    // A station's newest position overwrites the stored one.
    for (Pending& p : round_) {
        if (p.batch->position && !keepPosition(p.stationId, *p.batch->position))
            return false;
        // A reception without a log (the session log could not be written) is still archived.
        if (!p.batch->source.isEmpty()
            && !idOf(QStringLiteral("sources"), QStringLiteral("path"), p.batch->source, &p.sourceId))
            return false;
        for (const ArchivedFrame& frame : p.batch->frames)
            p.fresh.push_back(&frame);
        // frameIds, created and known run parallel to fresh, index for index, until dropKnown
        // compacts them.
        p.frameIds.assign(p.fresh.size(), 0);
        p.created.assign(p.fresh.size(), false);
        p.known.assign(p.fresh.size(), false);
    }
    // Clock frames are resolved for the whole round at once, because their identity is global and
    // one statement covers every station.
    if (!resolveClockFrames() || !moveFirstTimes())
        return false;
    // Frames without the clock go one batch at a time, and first times are moved after each batch,
    // so the next station's search by first_ms sees the times this one brought.
    for (Pending& p : round_) {
        if (!findKnownWithoutClock(p))
            return false;
        dropKnown(p);
        if (!resolveFramesWithoutClock(p) || !moveFirstTimes())
            return false;
    }
    // These steps rely on fresh already being stripped of known receptions and on every remaining
    // frame having an id.
    if (!readEarlierReceptions() || !insertReceptions() || !updatePasses() || !keepNetworkCounts())
        return false;
    for (const Pending& p : round_) {
        addToLevels(p);
        // fresh points into the batch's own frames vector, so the pointer difference is the
        // frame's index in the batch.
        for (const ArchivedFrame* frame : p.fresh)
            p.result->addedFrames.push_back(frame - p.batch->frames.data());
        p.result->added = qint64(p.fresh.size());
        p.result->newFrames = std::count(p.created.begin(), p.created.end(), true);
    }
    return true;
}

bool ArchiveStore::resolveStations()
{
    // Names are inserted if absent and then read back matched in lower case, one slice of at most
    // lookups_ names per pair of statements.
    QVariantList names;
    for (const Pending& p : round_)
        names << p.batch->station;
    QHash<QString, qint64> ids;
    const bool found = forSlices(names.size(), lookups_, [&](qsizetype first, qsizetype count) {
        const QVariantList slice = names.mid(first, count);
        if (!run(QStringLiteral("INSERT INTO stations (name) VALUES %1 ON CONFLICT DO NOTHING")
                     .arg(placeholderRows(int(count), 1)),
                 slice)
            || !run(QStringLiteral("SELECT id, name FROM stations WHERE lower(name) IN %1").arg(lowered(int(count))),
                    slice))
            return false;
        // The hash is keyed by lower-cased name, which works because a round never holds two
        // batches of the same station.
        while (query_->next())
            ids.insert(query_->value(1).toString().toLower(), query_->value(0).toLongLong());
        return true;
    });
    if (!found)
        return false;
    for (Pending& p : round_) {
        // A name that was neither inserted nor found fails the whole write rather than leaving a
        // station id unset.
        const auto it = ids.constFind(p.batch->station.toLower());
        if (it == ids.cend()) {
            error_ = QStringLiteral("name %1 could not be added to stations").arg(p.batch->station);
            return false;
        }
        p.stationId = *it;
    }
    return true;
}

bool ArchiveStore::keepPosition(qint64 stationId, const StationPosition& position)
{
    return run(QStringLiteral("UPDATE stations SET latitude = ?, longitude = ? WHERE id = ?"),
               {position.latitude, position.longitude, stationId});
}

void ArchiveStore::dropKnown(Pending& p)
{
    // Compacts in place and keeps order: each known reception is counted in alreadyThere and
    // removed from fresh, frameIds and created together.
    size_t kept = 0;
    for (size_t i = 0; i < p.fresh.size(); ++i) {
        if (p.known[i]) {
            ++p.result->alreadyThere;
            continue;
        }
        p.fresh[kept] = p.fresh[i];
        p.frameIds[kept] = p.frameIds[i];
        p.created[kept] = p.created[i];
        ++kept;
    }
    p.fresh.resize(kept);
    p.frameIds.resize(kept);
    p.created.resize(kept);
}

void ArchiveStore::finishStatements()
{
    // A statement left reading would hold its snapshot past the commit, and lock its table.
    for (const auto& statement : std::as_const(statements_))
        statement->finish();
}

bool ArchiveStore::run(const QString& sql, const QVariantList& values)
{
    // Each statement is compiled once per connection: a commit of many stations repeats them all.
    auto it = statements_.find(sql);
    // The cache is keyed by SQL text. When it reaches MaxStatements it is emptied whole and
    // recompiled on demand, not trimmed one by one.
    if (it == statements_.end()) {
        if (statements_.size() >= MaxStatements)
            statements_.clear();
        it = statements_.insert(sql, std::make_shared<QSqlQuery>(archive_.db()));
    }
    // query_ stays valid only until the next run, so results must be read before any other
    // statement runs.
    query_ = it->get();
    return execBound(*query_, sql, values, &error_);
}

bool ArchiveStore::idOf(const QString& table, const QString& column, const QString& value, qint64* id)
{
    // Station names are case-free (a unique index on lower(name)); paths are not.
    const QString match =
        table == QLatin1String("stations") ? QStringLiteral("lower(%1) = lower(?)") : QStringLiteral("%1 = ?");
    // Insert-or-ignore and then select gives the id whether or not the row existed. table and
    // column are spliced into the SQL text, while value is bound.
    if (!run(QStringLiteral("INSERT INTO %1 (%2) VALUES (?) ON CONFLICT DO NOTHING").arg(table, column), {value})
        || !run(QStringLiteral("SELECT id FROM %1 WHERE ").arg(table) + match.arg(column), {value}))
        return false;
    // No row after the insert fails the write with a message naming the value.
    if (!query_->next()) {
        error_ = QStringLiteral("%1 %2 could not be added to %3").arg(column, value, table);
        return false;
    }
    *id = query_->value(0).toLongLong();
    return true;
}

bool ArchiveStore::resolveClockFrames()
{
    // Timed frames come first, by time, and untimed ones (negative times) last. For example, times
    // 5, -1 and 3 order as 3, 5, -1.
    const auto earlier = [](const ArchivedFrame* a, const ArchivedFrame* b) {
        return std::tuple(a->timeMs < 0, a->timeMs) < std::tuple(b->timeMs < 0, b->timeMs);
    };
    // A station hears a frame with the clock once: its batch's earliest is its reception. One row
    // per identity for the round, sorted by it: the frame of it with the round's earliest time.
    std::vector<QHash<qint64, const ArchivedFrame*>> receptionOf(round_.size());
    std::vector<const ArchivedFrame*> rows;
    // receptionOf[b] keeps, for each identity, the earliest copy batch b holds; rows gathers every
    // clock frame of the round.
    for (size_t b = 0; b < round_.size(); ++b) {
        for (const ArchivedFrame* frame : round_[b].fresh) {
            if (!hasClock(*frame))
                continue;
            rows.push_back(frame);
            const ArchivedFrame*& first = receptionOf[b][frame->ident];
            if (!first || earlier(frame, first))
                first = frame;
        }
    }
    if (rows.empty())
        return true;
    // After this sort and the unique step, rows holds one frame per identity, the round's earliest
    // copy, sorted by identity, which rowOf's binary search needs.
    std::sort(rows.begin(), rows.end(), [&](const ArchivedFrame* a, const ArchivedFrame* b) {
        return a->ident != b->ident ? a->ident < b->ident : earlier(a, b);
    });
    rows.erase(std::unique(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->ident == b->ident; }),
               rows.end());
    // This assumes the identity is in rows; each caller looks up only identities taken from rows
    // or returned for them.
    const auto rowOf = [&rows](qint64 ident) {
        return size_t(
            std::lower_bound(rows.begin(), rows.end(), ident, [](const auto* f, qint64 i) { return f->ident < i; })
            - rows.begin());
    };
    std::vector<qint64> ids(rows.size(), -1);
    std::vector<char> created(rows.size(), false);
    std::vector<std::optional<qint64>> firstMs(rows.size());
    // row[0] is the new id and row[1] the identity, as named in framesTable.
    const auto inserted = [&](const std::optional<qint64>* row) {
        const size_t r = rowOf(*row[1]);
        ids[r] = *row[0];
        created[r] = true;
    };
    // The inserted rows carry the round's earliest time as first_ms, so new frames need no
    // noteEarliest.
    if (framesWithClock_->insert(qsizetype(rows.size()), frameRows(rows), inserted, &error_) < 0)
        return false;
    // The others were archived before: their ids, their first time and the stations that hold them
    // already (any log, path or connection may have brought them).
    std::vector<const ArchivedFrame*> existing;
    // Rows the insert skipped already existed; only those are looked up.
    for (size_t r = 0; r < rows.size(); ++r) {
        if (!created[r])
            existing.push_back(rows[r]);
    }
    QSet<std::pair<qint64, qint64>> heard;  // station, frame
    // The LEFT JOIN returns one row per reception, so a frame heard by several stations sets its
    // id more than once, and a frame nobody received still gives its id and first time.
    const bool found = forSlices(qsizetype(existing.size()), lookups_, [&](qsizetype first, qsizetype count) {
        QVariantList idents;
        for (qsizetype i = first; i < first + count; ++i)
            idents << existing[size_t(i)]->ident;
        QVariantList bound;
        const QString in = inWholeNumbers(archive_.dialect(), idents, bound);
        if (!run(QStringLiteral("SELECT f.id, f.ident, f.first_ms, r.station_id FROM frames f LEFT JOIN receptions r "
                                "ON r.frame_id = f.id WHERE f.length <> 27 AND f.ident%1")
                     .arg(in),
                 bound))
            return false;
        while (query_->next()) {
            const qint64 id = query_->value(0).toLongLong();
            const size_t r = rowOf(query_->value(1).toLongLong());
            ids[r] = id;
            if (!query_->value(2).isNull())
                firstMs[r] = query_->value(2).toLongLong();
            if (!query_->value(3).isNull())
                heard.insert({query_->value(3).toLongLong(), id});
        }
        return true;
    });
    if (!found)
        return false;
    // ids[r] stays -1 only if a frame was neither inserted nor found, and that fails the write.
    for (size_t b = 0; b < round_.size(); ++b) {
        Pending& p = round_[b];
        for (size_t i = 0; i < p.fresh.size(); ++i) {
            const ArchivedFrame* frame = p.fresh[i];
            if (!hasClock(*frame))
                continue;
            const size_t r = rowOf(frame->ident);
            p.frameIds[i] = ids[r];
            if (ids[r] < 0) {
                error_ = QStringLiteral("frame %1 vanished while it was archived").arg(frame->ident);
                return false;
            }
            // A reception is known when the station already holds the frame or when this copy is
            // not the batch's earliest of its identity; later copies in the same batch count as
            // already there.
            p.known[i] = heard.contains({p.stationId, ids[r]}) || frame != receptionOf[b][frame->ident];
            // The first reception of a new frame brings it into the all-stations levels.
            p.created[i] = !p.known[i] && created[r] && frame == rows[r];
            // For a frame that was already archived, an earlier time than the stored first_ms, or
            // any time when that is null, is queued for moveFirstTimes.
            if (!p.known[i] && !created[r] && frame->timeMs >= 0 && (!firstMs[r] || frame->timeMs < *firstMs[r]))
                noteEarliest(ids[r], frame->timeMs);
        }
    }
    return true;
}

bool ArchiveStore::findKnownWithoutClock(Pending& p)
{
    // Identity: equal bytes at an equal time, the n-th such in its stream.
    using Key = std::tuple<qint64, qint64, qint64>;
    // Copies within the batch that repeat a key are marked known at once; from and to bound the
    // timed keys so that one range query reads the station's archived ones.
    std::set<Key> batch;
    qint64 from = std::numeric_limits<qint64>::max();
    qint64 to = std::numeric_limits<qint64>::min();
    bool untimed = false;
    for (size_t i = 0; i < p.fresh.size(); ++i) {
        const ArchivedFrame& frame = *p.fresh[i];
        if (hasClock(frame))
            continue;
        const Key key{frame.ident, frame.timeMs, frame.occurrence};
        p.known[i] = !batch.insert(key).second;
        if (frame.timeMs < 0) {
            untimed = true;
            continue;
        }
        from = std::min(from, frame.timeMs);
        to = std::max(to, frame.timeMs);
    }
    // An empty set means the batch has no frames without the clock, so nothing is read.
    if (batch.empty())
        return true;
    const QString sql =
        QStringLiteral("SELECT f.ident, r.time_ms, r.occurrence FROM receptions r JOIN frames f ON f.id = "
                       "r.frame_id WHERE r.station_id = ? AND f.length = 27 AND ");
    std::set<Key> archived;
    // A null time is read back as -1.
    const auto read = [&](const QString& when, const QVariantList& values) {
        if (!run(sql + when, values))
            return false;
        while (query_->next()) {
            archived.insert({query_->value(0).toLongLong(),
                             query_->value(1).isNull() ? -1 : query_->value(1).toLongLong(),
                             query_->value(2).toLongLong()});
        }
        return true;
    };
    // The range query runs only if a timed frame exists, and the null-time query only if an
    // untimed one does.
    if ((from <= to && !read(QStringLiteral("r.time_ms BETWEEN ? AND ?"), {p.stationId, from, to}))
        || (untimed && !read(QStringLiteral("r.time_ms IS NULL"), {p.stationId})))
        return false;
    for (size_t i = 0; i < p.fresh.size(); ++i) {
        const ArchivedFrame& frame = *p.fresh[i];
        if (!hasClock(frame) && archived.count({frame.ident, frame.timeMs, frame.occurrence}) > 0)
            p.known[i] = true;
    }
    return true;
}

bool ArchiveStore::resolveFramesWithoutClock(Pending& p)
{
    // Timed frames try to join a frame that another station archived with equal bytes within
    // SameFrameWithoutClockMs; untimed frames and those without a match get new rows.
    std::vector<size_t> timed;
    std::vector<size_t> unmatched;
    QSet<qint64> idents;
    qint64 from = std::numeric_limits<qint64>::max();
    qint64 to = std::numeric_limits<qint64>::min();
    for (size_t i = 0; i < p.fresh.size(); ++i) {
        const ArchivedFrame& frame = *p.fresh[i];
        if (hasClock(frame))
            continue;
        if (frame.timeMs < 0) {
            unmatched.push_back(i);
            continue;
        }
        timed.push_back(i);
        idents.insert(frame.ident);
        // The window is the span of all timed frames widened by 30 s on each side; the exact
        // distance is checked per frame below.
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
    // Candidates exclude frames this station already received, so a station never gets two
    // receptions of one frame.
    const bool read = forSlices(identList.size(), lookups_, [&](qsizetype first, qsizetype count) {
        QVariantList slice;
        for (qsizetype i = first; i < first + count; ++i)
            slice << identList[i];
        QVariantList values;
        const QString in = inWholeNumbers(archive_.dialect(), slice, values);
        values << from << to << p.stationId;
        if (!run(QStringLiteral("SELECT f.id, f.ident, f.first_ms FROM frames f WHERE f.length = 27 AND f.ident%1 "
                                "AND f.first_ms BETWEEN ? AND ? AND NOT EXISTS (SELECT 1 FROM receptions r "
                                "WHERE r.frame_id = f.id AND r.station_id = ?)")
                     .arg(in),
                 values))
            return false;
        while (query_->next())
            candidates.insert(query_->value(1).toLongLong(),
                              {query_->value(0).toLongLong(), query_->value(2).toLongLong()});
        return true;
    });
    if (!read)
        return false;
    // The nearest untaken candidate wins. For example, a frame at 100000 with candidates first
    // seen at 80000 and 125000 (distances 20000 and 25000) takes the first; its first_ms stays,
    // since 100000 is not earlier. Ties keep the candidate met first in the hash.
    for (const size_t i : timed) {
        const qint64 time = p.fresh[i]->timeMs;
        Candidate* nearest = nullptr;
        for (auto it = candidates.find(p.fresh[i]->ident); it != candidates.end() && it.key() == p.fresh[i]->ident;
             ++it) {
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
        p.frameIds[i] = nearest->id;
        // Joining a frame earlier than its first sighting queues a move of first_ms.
        if (time < nearest->firstMs)
            noteEarliest(nearest->id, time);
    }
    if (unmatched.empty())
        return true;
    std::vector<const ArchivedFrame*> rows;
    rows.reserve(unmatched.size());
    for (const size_t i : unmatched)
        rows.push_back(p.fresh[i]);
    // Rows come back in no promised order; equal bytes at an equal time are alike, so either id fits.
    QMultiHash<std::pair<qint64, qint64>, qint64> created;
    // Returned rows are keyed by identity and first_ms, with null as -1.
    const auto inserted = [&](const std::optional<qint64>* row) {
        created.insert({*row[1], row[2].value_or(-1)}, *row[0]);
    };
    if (framesWithoutClock_->insert(qsizetype(rows.size()), frameRows(rows), inserted, &error_) < 0)
        return false;
    // Each unmatched frame takes one returned id and removes it, so two equal frames at an equal
    // time get two distinct rows.
    for (const size_t i : unmatched) {
        const auto it = created.find({p.fresh[i]->ident, p.fresh[i]->timeMs});
        if (it == created.end()) {
            error_ = QStringLiteral("frame %1 vanished while it was archived").arg(p.fresh[i]->ident);
            return false;
        }
        p.frameIds[i] = it.value();
        p.created[i] = true;
        created.erase(it);
    }
    return true;
}

void ArchiveStore::noteEarliest(qint64 frameId, qint64 timeMs)
{
    // Only the minimum time per frame id is kept, so several earlier sightings give one update.
    const auto it = earliestOf_.find(frameId);
    if (it == earliestOf_.end())
        earliestOf_.insert(frameId, timeMs);
    else
        *it = std::min(*it, timeMs);
}

bool ArchiveStore::moveFirstTimes()
{
    for (auto it = earliestOf_.cbegin(); it != earliestOf_.cend(); ++it) {
        // The condition only ever moves first_ms earlier or fills a null; the map is cleared only
        // after every update has succeeded.
        if (!run(QStringLiteral("UPDATE frames SET first_ms = ? WHERE id = ? AND (first_ms IS NULL OR first_ms > ?)"),
                 {it.value(), it.key(), it.value()}))
            return false;
    }
    earliestOf_.clear();
    return true;
}

bool ArchiveStore::insertReceptions()
{
    // One reception row per remaining fresh frame of every batch in the round, in round order.
    std::vector<std::pair<const Pending*, size_t>> rows;
    for (const Pending& p : round_) {
        for (size_t i = 0; i < p.fresh.size(); ++i)
            rows.emplace_back(&p, i);
    }
    if (rows.empty())
        return true;
    return receptions_->insert(
               qsizetype(rows.size()),
               [&](qsizetype r, RowValues& row) {
                   const auto [p, i] = rows[size_t(r)];
                   row.integer(p->stationId);
                   row.integer(p->frameIds[i]);
                   row.timeOrNull(p->fresh[i]->timeMs);
                   row.integer(p->fresh[i]->occurrence);
                   row.timeOrNull(p->sourceId);
               },
               {}, &error_)
        >= 0;
}

bool ArchiveStore::updatePasses()
{
    // passes starts as the stored timed passes in reach, in id order; runs of this round then
    // merge into them or are appended as new ones, and each PassRow records what writePasses must
    // do.
    std::vector<PassRow> passes;
    if (!readPasses(passes))
        return false;
    for (const Pending& p : round_) {
        std::vector<const ArchivedFrame*> timed;
        FrameSpan untimed;
        for (const ArchivedFrame* frame : p.fresh) {
            // Untimed frames are added to one span with time 0 and go to the station's per-source
            // pass instead.
            if (frame->timeMs >= 0)
                timed.push_back(frame);
            else
                untimed.add(0, frame->values);
        }
        std::sort(timed.begin(), timed.end(), [](const auto* a, const auto* b) { return a->timeMs < b->timeMs; });
        // Runs of frames no more than the gap apart; each takes the station's passes it reaches.
        FrameSpan run;
        qint64 runSilenceMs = 0;
        size_t runStart = 0;
        // runSilenceMs is the longest gap inside a run. With passGapMs_ at 60000 and times 0,
        // 30000 and 200000, the runs are [0, 30000] with silence 30000 and [200000] with silence
        // 0.
        for (size_t i = 0; i < timed.size(); ++i) {
            if (run.frames == 0)
                runStart = i;
            else
                runSilenceMs = std::max(runSilenceMs, timed[i]->timeMs - timed[i - 1]->timeMs);
            run.add(timed[i]->timeMs, timed[i]->values);
            if (i + 1 < timed.size() && timed[i + 1]->timeMs - timed[i]->timeMs <= passGapMs_)
                continue;
            PassRow* kept = nullptr;
            // Passes are met in id order, stored ones before new ones, so the oldest pass the run
            // reaches keeps its id and absorbs the others.
            for (PassRow& pass : passes) {
                // A pass is in reach when it lies within passGapMs_ of either end of the run.
                if (pass.merged || pass.stationId != p.stationId || pass.span.firstMs > run.lastMs + passGapMs_
                    || pass.span.lastMs < run.firstMs - passGapMs_)
                    continue;
                if (kept) {
                    // The run filled the gap between passes: they are one now.
                    kept->span.merge(pass.span);
                    kept->shared += pass.shared;
                    kept->recountSilence = true;
                    pass.merged = true;
                } else {
                    kept = &pass;
                    // Frames after its end lengthen its silences at most by their own; frames inside or
                    // before it split a silence, which its receptions around them tell. A second run
                    // reads them all.
                    if (kept->changed || !kept->insideMs.empty())
                        kept->recountSilence = true;
                    else if (run.firstMs >= pass.span.lastMs)
                        kept->silenceMs = std::max({kept->silenceMs, runSilenceMs, run.firstMs - pass.span.lastMs});
                    else
                        for (size_t f = runStart; f <= i; ++f)
                            kept->insideMs.push_back(timed[f]->timeMs);
                    kept->span.merge(run);
                    kept->changed = true;
                }
            }
            // A run reaching no pass becomes a new one with id -1, which sends it to the insert in
            // writePasses.
            if (!kept)
                passes.push_back(PassRow{-1, p.stationId, run, true, false, 0, runSilenceMs, {}, false});
            run = FrameSpan();
            runSilenceMs = 0;
        }
        if (untimed.frames > 0 && !mergeUntimedPass(p, untimed))
            return false;
    }
    // Silences are recounted before writing, so merged and split passes carry their longest
    // silence when they are written.
    return recountSilences(passes) && writePasses(passes);
}

bool ArchiveStore::readPasses(std::vector<PassRow>& passes)
{
    // The timed passes of the round's stations that its frames may reach, in the order they came.
    QVariantList stations;
    // Only timed passes are read (source_id null); untimed ones belong to mergeUntimedPass.
    qint64 from = std::numeric_limits<qint64>::max();
    qint64 to = std::numeric_limits<qint64>::min();
    for (const Pending& p : round_) {
        stations << p.stationId;
        for (const ArchivedFrame* frame : p.fresh) {
            if (frame->timeMs >= 0) {
                from = std::min(from, frame->timeMs - passGapMs_);
                to = std::max(to, frame->timeMs + passGapMs_);
            }
        }
    }
    // No timed frame in the round means no pass can be reached.
    if (from > to)
        return true;
    const bool read = forSlices(stations.size(), lookups_, [&](qsizetype first, qsizetype count) {
        QVariantList values;
        const QString in = inWholeNumbers(archive_.dialect(), stations.mid(first, count), values);
        // The bound values follow the placeholders: start_ms <= to and end_ms >= from pick the
        // passes that overlap the widened window.
        values << to << from;
        if (!run(QStringLiteral(
                     "SELECT id, station_id, start_ms, end_ms, shared, longest_silence_ms, %1 FROM passes WHERE "
                     "station_id%2 AND source_id IS NULL AND start_ms <= ? AND end_ms >= ?")
                     .arg(SpanColumns, in),
                 values))
            return false;
        while (query_->next()) {
            PassRow pass;
            pass.id = query_->value(0).toLongLong();
            pass.stationId = query_->value(1).toLongLong();
            pass.span.firstMs = query_->value(2).toLongLong();
            pass.span.lastMs = query_->value(3).toLongLong();
            pass.shared = query_->value(4).toLongLong();
            pass.silenceMs = query_->value(5).toLongLong();
            // Passes listed as stale from earlier work are recounted along with this round's.
            pass.recountSilence = staleSilences_.contains(pass.id);
            mergeSpanColumns(*query_, 6, pass.span);
            passes.push_back(pass);
        }
        return true;
    });
    // Slices arrive in any order; sorting by id restores the order the passes were created in,
    // which updatePasses depends on.
    std::sort(passes.begin(), passes.end(), [](const PassRow& a, const PassRow& b) { return a.id < b.id; });
    return read;
}

bool ArchiveStore::writePasses(const std::vector<PassRow>& passes)
{
    // Merged stored passes are deleted, changed stored passes updated and changed new passes
    // inserted; merged new passes and unchanged passes are not written at all.
    QVariantList gone;
    std::vector<const PassRow*> changed;
    std::vector<const PassRow*> added;
    for (const PassRow& pass : passes) {
        if (pass.merged && pass.id >= 0)
            gone << pass.id;
        else if (!pass.merged && pass.changed)
            (pass.id >= 0 ? changed : added).push_back(&pass);
    }
    const auto timesAndSpan = [](const PassRow& pass, RowValues& row) {
        row.integer(pass.span.firstMs);
        row.integer(pass.span.lastMs);
        appendSpan(row, pass.span);
        row.integer(pass.shared);
        row.integer(pass.silenceMs);
    };
    // Deletes run first, in slices of lookups_ ids each.
    const bool deleted = forSlices(gone.size(), lookups_, [&](qsizetype first, qsizetype count) {
        QVariantList values;
        const QString in = inWholeNumbers(archive_.dialect(), gone.mid(first, count), values);
        return run(QStringLiteral("DELETE FROM passes WHERE id%1").arg(in), values);
    });
    // Empty lists skip their bulk statement; any failure stops the chain and returns false.
    return deleted
        && (changed.empty()
            || changedPasses_->insert(
                   qsizetype(changed.size()),
                   [&](qsizetype i, RowValues& row) {
                       timesAndSpan(*changed[size_t(i)], row);
                       row.integer(changed[size_t(i)]->id);
                   },
                   {}, &error_)
                >= 0)
        && (added.empty()
            || newPasses_->insert(
                   qsizetype(added.size()),
                   [&](qsizetype i, RowValues& row) {
                       row.integer(added[size_t(i)]->stationId);
                       row.null();
                       timesAndSpan(*added[size_t(i)], row);
                   },
                   {}, &error_)
                >= 0);
}

bool ArchiveStore::mergeUntimedPass(const Pending& p, FrameSpan span)
{
    // A log without stamps has one pass of its own.
    if (!run(QStringLiteral("SELECT id, shared, %1 FROM passes WHERE station_id = ? AND source_id = ? ORDER BY id")
                 .arg(SpanColumns),
             {p.stationId, p.sourceId}))
        return false;
    // Every untimed pass of this station and source is folded into one span, and their shared
    // counts are summed.
    QVariantList merged;
    qint64 shared = 0;
    while (query_->next()) {
        merged << query_->value(0);
        shared += query_->value(1).toLongLong();
        mergeSpanColumns(*query_, 2, span);
    }
    QVariantList values;
    VariantRow row(values);
    // Station and source lead the values only for an insert; an update ends with the id instead.
    if (merged.isEmpty()) {
        row.integer(p.stationId);
        row.integer(p.sourceId);
    }
    row.null();
    row.null();
    appendSpan(row, span);
    row.integer(shared);
    if (merged.isEmpty())
        return run(QStringLiteral("INSERT INTO passes (station_id, source_id, start_ms, end_ms, %1, shared) VALUES %2")
                       .arg(SpanColumns, placeholders(int(values.size()))),
                   values);
    // The UPDATE lists the span columns by name, so they must stay in the order appendSpan writes
    // and SpanColumns names. The lowest id survives and the rest are deleted.
    values << merged.takeFirst();
    if (!run(QStringLiteral("UPDATE passes SET start_ms = ?, end_ms = ?, frames = ?, min0 = ?, max0 = ?, min1 = ?, "
                            "max1 = ?, min2 = ?, max2 = ?, min3 = ?, max3 = ?, shared = ? WHERE id = ?"),
             values))
        return false;
    return merged.isEmpty()
        || run(QStringLiteral("DELETE FROM passes WHERE id IN %1").arg(placeholders(int(merged.size()))), merged);
}

QString ArchiveStore::recountPending()
{
    // Runs in a transaction of its own and returns an empty string on success, or the error after
    // a rollback.
    QString error;
    if (!archive_.beginWrite(&error, writeWaitMs_, waiting_))
        return error;
    staleSilences_.clear();
    error_.clear();
    // The error from deriving the wider levels is reported before error_, and the connection's
    // error is used only when both are empty.
    const bool counted = recountStaleSilences(Recount::Now) && tuvrak::deriveWiderLevels(archive_.db(), &error);
    finishStatements();
    if (counted && archive_.db().commit())
        return {};
    if (error.isEmpty())
        error = error_;
    if (error.isEmpty())
        error = archive_.db().lastError().text();
    if (error.trimmed().isEmpty())
        error = QStringLiteral("the levels could not be written");
    archive_.rollback();
    return error;
}

bool ArchiveStore::writeFirstLevel()
{
    // The wider levels are counted from the first one, in this commit or a later one.
    const std::vector<std::pair<qint64, qint64>> buckets(level_.keyBegin(), level_.keyEnd());
    // The bucket keys are copied before level_ is moved into writeLevels; clearing afterwards
    // leaves level_ empty whatever the move left behind.
    const bool written = writeLevels(*levels_, std::move(level_), 1, &error_);
    level_.clear();
    // Each written bucket's key is recorded as pending, so a later recount can derive the wider
    // levels from it.
    return written
        && pendingLevels_->insert(
               qsizetype(buckets.size()),
               [&](qsizetype i, RowValues& values) {
                   values.integer(buckets[size_t(i)].first);
                   values.integer(buckets[size_t(i)].second);
               },
               {}, &error_)
        >= 0;
}

void ArchiveStore::addToLevels(const Pending& p)
{
    // Each frame counts in its station's series; only frames new to the archive count in series 0
    // for all stations, so a frame heard by many stations is counted there once. The reception
    // time and, when the values yield one, the satellite clock each feed a series of their own.
    LevelBuckets& level = level_;
    for (size_t i = 0; i < p.fresh.size(); ++i) {
        const ArchivedFrame& f = *p.fresh[i];
        if (f.timeMs >= 0) {
            addToLevel(level, levelSeries(p.stationId, TimeBase::Reception), f.timeMs, f.values);
            if (p.created[i])
                addToLevel(level, levelSeries(0, TimeBase::Reception), f.timeMs, f.values);
        }
        if (const auto clockMs = satelliteClockMs(f.values)) {
            addToLevel(level, levelSeries(p.stationId, TimeBase::SatelliteClock), *clockMs, f.values);
            if (p.created[i])
                addToLevel(level, levelSeries(0, TimeBase::SatelliteClock), *clockMs, f.values);
        }
    }
}

}  // namespace tuvrak
