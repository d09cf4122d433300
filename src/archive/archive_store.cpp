#include "archive/archive_store.h"

#include "archive/archive_levels.h"
#include "archive/span_columns.h"
#include "archive/sql_rows.h"

#include <QSet>
#include <QSqlError>

#include <algorithm>
#include <map>

namespace tuvrak {

namespace {
constexpr qint64 WithoutClockLength = 27;
// Two stations hear the same transmission within this time of each other.
constexpr qint64 SameFrameWithoutClockMs = 30000;

const QString FrameColumns = QStringLiteral("ident, length, bytes, first_ms, v0, v1, v2, v3, message");
const QStringList FrameTypes{"bigint", "bigint", "bytea", "bigint", "float8", "float8", "float8", "float8", "bytea"};
const QStringList ReceptionTypes{"bigint", "bigint", "bigint", "bigint", "bigint"};
const QStringList PassTypes{"bigint", "bigint", "bigint", "bigint", "bigint", "float8", "float8", "float8",
                            "float8", "float8", "float8", "float8", "float8"};


QVariant timeOrNull(qint64 ms)
{
    return ms < 0 ? QVariant(QMetaType::fromType<qint64>()) : QVariant(ms);
}

bool hasClock(const ArchivedFrame& frame)
{
    return frame.length != WithoutClockLength;
}

qint64 earlier(qint64 a, qint64 b)
{
    return a < 0 ? b : b < 0 ? a : std::min(a, b);
}

}  // namespace

ArchiveStore::ArchiveStore(ArchiveDatabase& archive, qint64 passGapMs)
    : archive_(archive)
    , passGapMs_(passGapMs)
    , query_(archive.db())
    , rows_(rowsPerStatement(archive.dialect()))
{
}

BatchResult ArchiveStore::write(const FrameBatch& batch)
{
    BatchResult result;
    if (batch.frames.empty())
        return result;
    error_.clear();
    if (!archive_.beginWrite()) {
        result.error = archive_.db().lastError().text();
        return result;
    }
    if (writeFrames(batch, result) && archive_.db().commit())
        return result;
    if (error_.isEmpty())
        error_ = archive_.db().lastError().text();
    archive_.db().rollback();
    return BatchResult{0, 0, error_};
}

bool ArchiveStore::writeFrames(const FrameBatch& batch, BatchResult& result)
{
    if (!idOf(QStringLiteral("stations"), QStringLiteral("name"), batch.station, &stationId_)
        || !idOf(QStringLiteral("sources"), QStringLiteral("path"), batch.source, &sourceId_))
        return false;
    const auto [lowest, highest] = std::minmax_element(batch.frames.begin(), batch.frames.end(),
                                                       [](const auto& a, const auto& b) { return a.offset < b.offset; });
    if (!execBound(query_,
                   QStringLiteral("SELECT byte_offset FROM receptions WHERE station_id = ? AND source_id = ? "
                                  "AND byte_offset BETWEEN ? AND ?"),
                   {stationId_, sourceId_, lowest->offset, highest->offset}, &error_))
        return false;
    QSet<qint64> known;
    while (query_.next())
        known.insert(query_.value(0).toLongLong());
    fresh_.clear();
    for (const ArchivedFrame& frame : batch.frames) {
        if (known.contains(frame.offset)) {
            ++result.alreadyThere;
            continue;
        }
        known.insert(frame.offset);
        fresh_.push_back(&frame);
    }
    frameIds_.assign(fresh_.size(), 0);
    createdFrame_.assign(fresh_.size(), false);
    earliestOf_.clear();
    return fresh_.empty()
        || (resolveClockFrames() && resolveFramesWithoutClock() && moveFirstTimes() && insertReceptions(result)
            && updatePasses() && updateLevels());
}

bool ArchiveStore::idOf(const QString& table, const QString& column, const QString& value, qint64* id)
{
    if (!execBound(query_, QStringLiteral("INSERT INTO %1 (%2) VALUES (?) ON CONFLICT DO NOTHING").arg(table, column),
                   {value}, &error_)
        || !execBound(query_, QStringLiteral("SELECT id FROM %1 WHERE %2 = ?").arg(table, column), {value}, &error_))
        return false;
    if (!query_.next()) {
        error_ = archive_.db().lastError().text();
        return false;
    }
    *id = query_.value(0).toLongLong();
    return true;
}

bool ArchiveStore::insertFrames(const std::vector<const ArchivedFrame*>& frames, bool withClock)
{
    // Frames with the clock are one row per bytes: a row that is there already is left alone.
    const QString tail = withClock ? QStringLiteral("ON CONFLICT DO NOTHING RETURNING id, ident, first_ms")
                                   : QStringLiteral("RETURNING id, ident, first_ms");
    return forSlices(qsizetype(frames.size()), rows_, [&](qsizetype first, qsizetype count) {
        QVariantList values;
        values.reserve(count * 9);
        for (qsizetype i = first; i < first + count; ++i) {
            const ArchivedFrame& f = *frames[size_t(i)];
            values << f.ident << f.length << f.bytes << timeOrNull(f.timeMs);
            for (const auto& v : f.values)
                values << valueOrNull(v);
            values << (f.message.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(f.message));
        }
        return execRows(query_, archive_.dialect(), QStringLiteral("INSERT INTO frames (%1)").arg(FrameColumns),
                        FrameTypes, tail, values, &error_);
    });
}

bool ArchiveStore::resolveClockFrames()
{
    // One row per identity, with the batch's earliest time of it.
    std::map<qint64, ArchivedFrame> unique;
    for (const ArchivedFrame* frame : fresh_) {
        if (!hasClock(*frame))
            continue;
        auto [it, added] = unique.try_emplace(frame->ident, *frame);
        if (!added)
            it->second.timeMs = earlier(it->second.timeMs, frame->timeMs);
    }
    if (unique.empty())
        return true;
    std::vector<const ArchivedFrame*> rows;
    for (const auto& [ident, frame] : unique)
        rows.push_back(&frame);
    QHash<qint64, qint64> ids;
    QSet<qint64> created;
    const bool inserted = forSlices(qsizetype(rows.size()), rows_, [&](qsizetype first, qsizetype count) {
        const std::vector<const ArchivedFrame*> slice(rows.begin() + first, rows.begin() + first + count);
        if (!insertFrames(slice, true))
            return false;
        while (query_.next()) {
            ids.insert(query_.value(1).toLongLong(), query_.value(0).toLongLong());
            created.insert(query_.value(1).toLongLong());
        }
        return true;
    });
    if (!inserted)
        return false;
    // The others were archived before (another station, another log): their ids, and an earlier time.
    std::vector<const ArchivedFrame*> existing;
    for (const ArchivedFrame* frame : rows) {
        if (!created.contains(frame->ident))
            existing.push_back(frame);
    }
    const bool found = forSlices(qsizetype(existing.size()), rows_, [&](qsizetype first, qsizetype count) {
        QVariantList idents;
        for (qsizetype i = first; i < first + count; ++i)
            idents << existing[size_t(i)]->ident;
        QVariantList bound;
        const QString in = inWholeNumbers(archive_.dialect(), idents, bound);
        if (!execBound(query_, QStringLiteral("SELECT id, ident, first_ms FROM frames WHERE length <> 27 AND ident%1").arg(in),
                       bound, &error_))
            return false;
        while (query_.next()) {
            const qint64 id = query_.value(0).toLongLong();
            const qint64 ident = query_.value(1).toLongLong();
            ids.insert(ident, id);
            const qint64 time = unique.at(ident).timeMs;
            if (time >= 0 && (query_.value(2).isNull() || time < query_.value(2).toLongLong()))
                earliestOf_.insert(id, time);
        }
        return true;
    });
    if (!found)
        return false;
    for (size_t i = 0; i < fresh_.size(); ++i) {
        if (!hasClock(*fresh_[i]))
            continue;
        const qint64 ident = fresh_[i]->ident;
        frameIds_[i] = ids.value(ident, -1);
        if (frameIds_[i] < 0) {
            error_ = QStringLiteral("frame %1 vanished while it was archived").arg(ident);
            return false;
        }
        // The first reception of a new frame brings it into the all-stations levels.
        createdFrame_[i] = created.remove(ident);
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
    const bool read = forSlices(identList.size(), rows_, [&](qsizetype first, qsizetype count) {
        QVariantList slice;
        for (qsizetype i = first; i < first + count; ++i)
            slice << identList[i];
        QVariantList values;
        const QString in = inWholeNumbers(archive_.dialect(), slice, values);
        values << from << to << stationId_;
        if (!execBound(query_,
                       QStringLiteral("SELECT f.id, f.ident, f.first_ms FROM frames f WHERE f.length = 27 AND f.ident%1 "
                                      "AND f.first_ms BETWEEN ? AND ? AND NOT EXISTS (SELECT 1 FROM receptions r "
                                      "WHERE r.frame_id = f.id AND r.station_id = ?)")
                           .arg(in),
                       values, &error_))
            return false;
        while (query_.next())
            candidates.insert(query_.value(1).toLongLong(), {query_.value(0).toLongLong(), query_.value(2).toLongLong()});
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
    const bool inserted = forSlices(qsizetype(rows.size()), rows_, [&](qsizetype first, qsizetype count) {
        const std::vector<const ArchivedFrame*> slice(rows.begin() + first, rows.begin() + first + count);
        if (!insertFrames(slice, false))
            return false;
        while (query_.next()) {
            const qint64 time = query_.value(2).isNull() ? -1 : query_.value(2).toLongLong();
            created.insert({query_.value(1).toLongLong(), time}, query_.value(0).toLongLong());
        }
        return true;
    });
    if (!inserted)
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
        if (!execBound(query_,
                       QStringLiteral("UPDATE frames SET first_ms = ? WHERE id = ? AND (first_ms IS NULL OR first_ms > ?)"),
                       {it.value(), it.key(), it.value()}, &error_))
            return false;
    }
    return true;
}

bool ArchiveStore::insertReceptions(BatchResult& result)
{
    return forSlices(qsizetype(fresh_.size()), rows_, [&](qsizetype first, qsizetype count) {
        QVariantList values;
        values.reserve(count * 5);
        for (qsizetype i = first; i < first + count; ++i) {
            const ArchivedFrame& f = *fresh_[size_t(i)];
            values << stationId_ << sourceId_ << f.offset << frameIds_[size_t(i)] << timeOrNull(f.timeMs);
        }
        if (!execRows(query_, archive_.dialect(),
                      QStringLiteral("INSERT INTO receptions (station_id, source_id, byte_offset, frame_id, time_ms)"),
                      ReceptionTypes, QStringLiteral("ON CONFLICT DO NOTHING"), values, &error_))
            return false;
        const int added = query_.numRowsAffected();
        result.added += added;
        result.alreadyThere += count - added;
        return true;
    });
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
    if (!execBound(query_, QStringLiteral("SELECT id, start_ms, end_ms, %1 FROM passes WHERE %2 ORDER BY id").arg(SpanColumns, where),
                   keys, &error_))
        return false;
    QVariantList merged;
    while (query_.next()) {
        merged << query_.value(0);
        if (timed) {
            span.firstMs = std::min(span.firstMs, query_.value(1).toLongLong());
            span.lastMs = std::max(span.lastMs, query_.value(2).toLongLong());
        }
        mergeSpanColumns(query_, 3, span);
    }
    QVariantList values{timed ? QVariant(span.firstMs) : timeOrNull(-1), timed ? QVariant(span.lastMs) : timeOrNull(-1)};
    appendSpan(values, span);
    if (merged.isEmpty()) {
        values.prepend(timed ? QVariant(QMetaType::fromType<qint64>()) : QVariant(sourceId_));
        values.prepend(stationId_);
        return execRows(query_, archive_.dialect(),
                        QStringLiteral("INSERT INTO passes (station_id, source_id, start_ms, end_ms, %1)").arg(SpanColumns),
                        PassTypes, QString(), values, &error_);
    }
    values << merged.takeFirst();
    if (!execBound(query_,
                   QStringLiteral("UPDATE passes SET start_ms = ?, end_ms = ?, frames = ?, min0 = ?, max0 = ?, min1 = ?, "
                                  "max1 = ?, min2 = ?, max2 = ?, min3 = ?, max3 = ? WHERE id = ?"),
                   values, &error_))
        return false;
    // The run filled the gap between passes: they are one now.
    return merged.isEmpty()
        || execBound(query_, QStringLiteral("DELETE FROM passes WHERE id IN %1").arg(placeholders(int(merged.size()))),
                     merged, &error_);
}

bool ArchiveStore::updateLevels()
{
    LevelBuckets level;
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
    return writeLevels(archive_, query_, std::move(level), &error_);
}

}  // namespace tuvrak
