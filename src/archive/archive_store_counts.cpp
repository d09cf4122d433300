// The counts a network compares, kept by the store in the transaction that writes the receptions:
// a station's frames no other station heard, a pass's frames that others heard too, a pass's
// longest silence and a stream's receptions and stray bytes. Only frames the round did not create
// cost a lookup; everything is written per station or per pass, never per frame.
#include "archive/archive_store.h"
#include "archive/sql_rows.h"

#include <QSet>

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <utility>

namespace tuvrak {

namespace {
// Of times in order.
qint64 longestGap(const std::vector<qint64>& times)
{
    qint64 longest = 0;
    for (size_t i = 1; i < times.size(); ++i)
        longest = std::max(longest, times[i] - times[i - 1]);
    return longest;
}
}  // namespace

bool ArchiveStore::readEarlierReceptions()
{
    earlierReceptions_.clear();
    QSet<qint64> known;
    for (const Pending& p : round_) {
        for (size_t i = 0; i < p.fresh.size(); ++i) {
            if (!p.created[i])
                known.insert(p.frameIds[i]);
        }
    }
    const QList<qint64> ids(known.begin(), known.end());
    return forSlices(ids.size(), lookups_, [&](qsizetype first, qsizetype count) {
        QVariantList slice;
        for (qsizetype i = first; i < first + count; ++i)
            slice << ids[i];
        QVariantList values;
        const QString in = inWholeNumbers(archive_.dialect(), slice, values);
        if (!run(QStringLiteral("SELECT frame_id, station_id, time_ms, source_id FROM receptions WHERE frame_id%1")
                     .arg(in),
                 values))
            return false;
        while (query_->next()) {
            earlierReceptions_[query_->value(0).toLongLong()].push_back(
                {query_->value(1).toLongLong(), query_->value(2).isNull() ? -1 : query_->value(2).toLongLong(),
                 query_->value(3).isNull() ? -1 : query_->value(3).toLongLong()});
        }
        return true;
    });
}

bool ArchiveStore::keepNetworkCounts()
{
    // The round's receptions of each frame, beside those other stations held before.
    QHash<qint64, int> heardNow;
    for (const Pending& p : round_) {
        for (const qint64 id : p.frameIds)
            ++heardNow[id];
    }
    std::vector<Reception> shared;  // receptions whose frame is now held by more than one station
    for (const Pending& p : round_) {
        for (size_t i = 0; i < p.fresh.size(); ++i) {
            const auto earlier = earlierReceptions_.constFind(p.frameIds[i]);
            const qint64 holders =
                heardNow.value(p.frameIds[i]) + (earlier == earlierReceptions_.cend() ? 0 : qint64(earlier->size()));
            if (holders == 1)
                ++heardOnlyHere_[p.stationId];
            else
                shared.push_back({p.stationId, p.fresh[i]->timeMs, p.sourceId});
        }
    }
    // A frame that one station alone held is that station's no more, and shared in its pass.
    for (const std::vector<Reception>& held : std::as_const(earlierReceptions_)) {
        if (held.size() == 1) {
            --heardOnlyHere_[held.front().stationId];
            shared.push_back(held.front());
        }
    }
    earlierReceptions_.clear();
    for (const Pending& p : round_) {
        auto& [receptions, strayBytes] = streams_[{p.stationId, p.sourceId}];
        receptions += qint64(p.fresh.size());
        strayBytes += p.batch->strayBytes;
    }
    return addShared(shared);
}

bool ArchiveStore::writeCommitCounts()
{
    const bool written = addHeardOnlyHere() && addToStreams();
    heardOnlyHere_.clear();
    streams_.clear();
    return written;
}

bool ArchiveStore::addHeardOnlyHere()
{
    std::vector<std::pair<qint64, qint64>> changes;
    for (auto it = heardOnlyHere_.cbegin(); it != heardOnlyHere_.cend(); ++it) {
        if (it.value() != 0)
            changes.emplace_back(it.key(), it.value());
    }
    // Three numbers per station: its id twice and its change.
    return forSlices(qsizetype(changes.size()), std::max(1, lookups_ / 3), [&](qsizetype first, qsizetype count) {
        QString cases;
        QVariantList values;
        QVariantList ids;
        for (qsizetype i = first; i < first + count; ++i) {
            cases += QLatin1String(" WHEN ? THEN CAST(? AS BIGINT)");
            values << changes[size_t(i)].first << changes[size_t(i)].second;
            ids << changes[size_t(i)].first;
        }
        return run(QStringLiteral("UPDATE stations SET heard_only_here = heard_only_here + CASE id%1 ELSE 0 END "
                                  "WHERE id IN %2")
                       .arg(cases, placeholders(int(count))),
                   values + ids);
    });
}

bool ArchiveStore::addShared(const std::vector<Reception>& receptions)
{
    // The pass of a reception: by its time among its station's passes, by its log without a time.
    std::map<qint64, std::vector<const Reception*>> byStation;
    for (const Reception& reception : receptions)
        byStation[reception.stationId].push_back(&reception);
    std::map<qint64, qint64> added;  // pass -> receptions now shared
    for (const auto& [station, held] : byStation) {
        qint64 from = std::numeric_limits<qint64>::max();
        qint64 to = std::numeric_limits<qint64>::min();
        bool untimed = false;
        for (const Reception* reception : held) {
            untimed = untimed || reception->timeMs < 0;
            if (reception->timeMs >= 0) {
                from = std::min(from, reception->timeMs);
                to = std::max(to, reception->timeMs);
            }
        }
        std::map<qint64, std::pair<qint64, qint64>> byStart;  // start -> (end, pass)
        std::map<qint64, qint64> bySource;  // log -> pass without times
        if (from <= to) {
            if (!run(
                    QStringLiteral("SELECT id, start_ms, end_ms FROM passes WHERE station_id = ? AND source_id IS NULL "
                                   "AND start_ms <= ? AND end_ms >= ?"),
                    {station, to, from}))
                return false;
            while (query_->next())
                byStart[query_->value(1).toLongLong()] = {query_->value(2).toLongLong(), query_->value(0).toLongLong()};
        }
        if (untimed) {
            if (!run(QStringLiteral("SELECT id, source_id FROM passes WHERE station_id = ? AND start_ms IS NULL"),
                     {station}))
                return false;
            while (query_->next())
                bySource[query_->value(1).toLongLong()] = query_->value(0).toLongLong();
        }
        for (const Reception* reception : held) {
            if (reception->timeMs < 0) {
                if (const auto it = bySource.find(reception->sourceId); it != bySource.end())
                    ++added[it->second];
                continue;
            }
            auto it = byStart.upper_bound(reception->timeMs);
            if (it != byStart.begin() && reception->timeMs <= (--it)->second.first)
                ++added[it->second.second];
        }
    }
    for (const auto& [pass, count] : added) {
        if (!run(QStringLiteral("UPDATE passes SET shared = shared + ? WHERE id = ?"), {count, pass}))
            return false;
    }
    return true;
}

bool ArchiveStore::addToStreams()
{
    // Four numbers per stream.
    const std::vector<std::pair<std::pair<qint64, qint64>, std::pair<qint64, qint64>>> streams(streams_.begin(),
                                                                                               streams_.end());
    return forSlices(qsizetype(streams.size()), std::max(1, lookups_ / 4), [&](qsizetype first, qsizetype count) {
        QVariantList values;
        for (qsizetype i = first; i < first + count; ++i) {
            const auto& [stream, counts] = streams[size_t(i)];
            values << stream.first << stream.second << counts.first << counts.second;
        }
        return run(QStringLiteral("INSERT INTO streams (station_id, source_id, receptions, stray_bytes) VALUES %1 "
                                  "ON CONFLICT (station_id, source_id) DO UPDATE SET receptions = streams.receptions "
                                  "+ excluded.receptions, stray_bytes = streams.stray_bytes + excluded.stray_bytes")
                       .arg(placeholderRows(int(count), 4)),
                   values);
    });
}

bool ArchiveStore::recountSilences(std::vector<PassRow>& passes)
{
    for (PassRow& pass : passes) {
        if (pass.merged || (!pass.recountSilence && pass.insideMs.empty()))
            continue;
        // Frames inside a pass split the silence between the receptions around them: where a longer
        // one lies elsewhere in the pass, the pass keeps it.
        if (!pass.recountSilence) {
            std::vector<qint64> around;
            if (!readTimes(pass.stationId, pass.insideMs.front(), pass.insideMs.back(), pass.span, around))
                return false;
            std::vector<qint64> before;
            std::set_difference(around.begin(), around.end(), pass.insideMs.begin(), pass.insideMs.end(),
                                std::back_inserter(before));
            if (longestGap(before) < pass.silenceMs) {
                pass.silenceMs = std::max(pass.silenceMs, longestGap(around));
                continue;
            }
        }
        // A pass the archive holds is read once per commit, after its last round: live stations'
        // frames land inside their passes in every round.
        if (pass.id >= 0) {
            staleSilences_.insert(pass.id);
            continue;
        }
        std::vector<qint64> all;
        if (!readTimes(pass.stationId, pass.span.firstMs, pass.span.lastMs, pass.span, all))
            return false;
        pass.silenceMs = longestGap(all);
    }
    return true;
}

bool ArchiveStore::recountStaleSilences(Recount recount)
{
    if (recount == Recount::Later) {
        const QList<qint64> ids(staleSilences_.begin(), staleSilences_.end());
        staleSilences_.clear();
        return forSlices(ids.size(), lookups_, [&](qsizetype first, qsizetype count) {
            QVariantList values;
            for (qsizetype i = first; i < first + count; ++i)
                values << ids[i];
            return run(QStringLiteral("INSERT INTO silences_pending (pass_id) VALUES %1 ON CONFLICT DO NOTHING")
                           .arg(placeholderRows(int(count), 1)),
                       values);
        });
    }
    // This commit's and those left by commits before.
    if (!run(QStringLiteral("SELECT pass_id FROM silences_pending"), {}))
        return false;
    const bool leftBefore = query_->next();
    if (leftBefore) {
        do
            staleSilences_.insert(query_->value(0).toLongLong());
        while (query_->next());
        if (!run(QStringLiteral("DELETE FROM silences_pending"), {}))
            return false;
    }
    for (const qint64 id : std::as_const(staleSilences_)) {
        if (!run(QStringLiteral("SELECT station_id, start_ms, end_ms FROM passes WHERE id = ?"), {id}))
            return false;
        if (!query_->next())
            continue;  // merged into another pass of the commit
        const qint64 stationId = query_->value(0).toLongLong();
        FrameSpan span;
        span.firstMs = query_->value(1).toLongLong();
        span.lastMs = query_->value(2).toLongLong();
        std::vector<qint64> times;
        if (!readTimes(stationId, span.firstMs, span.lastMs, span, times)
            || !run(QStringLiteral("UPDATE passes SET longest_silence_ms = ? WHERE id = ?"), {longestGap(times), id}))
            return false;
    }
    staleSilences_.clear();
    return true;
}

bool ArchiveStore::readTimes(qint64 stationId, qint64 fromMs, qint64 toMs, const FrameSpan& pass,
                             std::vector<qint64>& times)
{
    // From the reception before fromMs to the one after toMs, within the pass: the station's
    // index by time finds both.
    if (!run(QStringLiteral("SELECT time_ms FROM receptions WHERE station_id = ? AND time_ms BETWEEN ? AND ? AND "
                            "time_ms BETWEEN coalesce((SELECT max(time_ms) FROM receptions WHERE station_id = ? AND "
                            "time_ms < ?), ?) AND coalesce((SELECT min(time_ms) FROM receptions WHERE station_id = ? "
                            "AND time_ms > ?), ?) ORDER BY time_ms"),
             {stationId, pass.firstMs, pass.lastMs, stationId, fromMs, fromMs, stationId, toMs, toMs}))
        return false;
    while (query_->next())
        times.push_back(query_->value(0).toLongLong());
    return true;
}

}  // namespace tuvrak
