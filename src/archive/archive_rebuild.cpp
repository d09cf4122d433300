#include "archive/archive_rebuild.h"

#include "archive/archive_database.h"
#include "archive/archive_levels.h"
#include "archive/archive_texts.h"
#include "archive/span_columns.h"
#include "archive/sql_rows.h"

#include <QHash>
#include <QSet>
#include <QSqlError>

#include <map>

namespace tuvrak {

namespace {
constexpr int FramesPerRead = 20000;

bool decodeFramesAgain(QSqlDatabase& db, QString* error)
{
    FrameValueDecoder decoder;
    QSqlQuery read(db);
    QSqlQuery update(db);
    const QString updateSql = QStringLiteral("UPDATE frames SET v0 = ?, v1 = ?, v2 = ?, v3 = ?, message = ? WHERE id = ?");
    ChannelValues values;
    QByteArray message;
    for (qint64 after = 0;;) {
        if (!execBound(read, QStringLiteral("SELECT id, length, bytes FROM frames WHERE id > ? ORDER BY id LIMIT %1").arg(FramesPerRead),
                       {after}, error))
            return false;
        std::vector<std::tuple<qint64, qint64, QByteArray>> frames;
        while (read.next())
            frames.emplace_back(read.value(0).toLongLong(), read.value(1).toLongLong(), read.value(2).toByteArray());
        if (frames.empty())
            return true;
        for (const auto& [id, length, bytes] : frames) {
            decoder.decode(bytes, length, values, message);
            QVariantList row;
            VariantRow bound(row);
            for (const auto& value : values)
                bound.realOrNull(value);
            bound.bytesOrNull(message);
            bound.integer(id);
            if (!execBound(update, updateSql, row, error))
                return false;
        }
        after = std::get<0>(frames.back());
    }
}

// The passes of the archive, to find the one a reception belongs to.
struct PassIndex {
    std::map<std::pair<qint64, qint64>, qint64> bySource;       // (station, source) -> pass without times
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

}  // namespace

bool aggregateArchiveAgain(ArchiveDatabase& archive, QString* error)
{
    QSqlQuery query(archive.db());
    PassIndex index;
    QSet<qint64> timed;  // passes with times
    if (!query.exec(QStringLiteral("SELECT id, station_id, source_id, start_ms, end_ms FROM passes"))) {
        *error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        if (query.value(3).isNull()) {
            index.bySource[{query.value(1).toLongLong(), query.value(2).toLongLong()}] = query.value(0).toLongLong();
            continue;
        }
        timed.insert(query.value(0).toLongLong());
        index.byStart[query.value(1).toLongLong()][query.value(3).toLongLong()] = {query.value(4).toLongLong(),
                                                                                        query.value(0).toLongLong()};
    }
    LevelBuckets level;
    QHash<qint64, FrameSpan> passes;
    ChannelValues values;
    const auto readValues = [&](int first) {
        for (int c = 0; c < ChannelCount; ++c)
            values[size_t(c)] = optionalValue(query.value(first + c));
    };
    if (!query.exec(QStringLiteral("SELECT r.station_id, r.source_id, r.time_ms, f.v0, f.v1, f.v2, f.v3 FROM receptions r "
                                   "JOIN frames f ON f.id = r.frame_id"))) {
        *error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        readValues(3);
        const qint64 station = query.value(0).toLongLong();
        const qint64 time = query.value(2).isNull() ? -1 : query.value(2).toLongLong();
        if (time >= 0)
            addToLevel(level, levelSeries(station, TimeBase::Reception), time, values);
        if (const auto clockMs = satelliteClockMs(values))
            addToLevel(level, levelSeries(station, TimeBase::SatelliteClock), *clockMs, values);
        if (const qint64 pass = index.passOf(station, query.value(1).toLongLong(), time); pass >= 0)
            passes[pass].add(std::max<qint64>(time, 0), values);
    }
    if (!query.exec(QStringLiteral("SELECT first_ms, v0, v1, v2, v3 FROM frames"))) {
        *error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        readValues(1);
        if (!query.value(0).isNull())
            addToLevel(level, levelSeries(0, TimeBase::Reception), query.value(0).toLongLong(), values);
        if (const auto clockMs = satelliteClockMs(values))
            addToLevel(level, levelSeries(0, TimeBase::SatelliteClock), *clockMs, values);
    }
    const std::unique_ptr<BulkInsert> levels = BulkInsert::create(archive, levelsTable());
    if (!query.exec(QStringLiteral("DELETE FROM levels")) || !writeLevels(*levels, std::move(level), error)) {
        if (error->isEmpty())
            *error = query.lastError().text();
        return false;
    }
    // A pass keeps the times of its receptions; one that has none left goes.
    if (!query.exec(QStringLiteral("UPDATE passes SET frames = 0"))) {
        *error = query.lastError().text();
        return false;
    }
    for (auto it = passes.cbegin(); it != passes.cend(); ++it) {
        QVariantList row;
        VariantRow span(row);
        for (const qint64 ms : {it->firstMs, it->lastMs})
            timed.contains(it.key()) ? span.integer(ms) : span.null();
        appendSpan(span, it.value());
        row << it.key();
        if (!execBound(query,
                       QStringLiteral("UPDATE passes SET start_ms = ?, end_ms = ?, frames = ?, min0 = ?, max0 = ?, min1 = ?, "
                                      "max1 = ?, min2 = ?, max2 = ?, min3 = ?, max3 = ? WHERE id = ?"),
                       row, error))
            return false;
    }
    if (query.exec(QStringLiteral("DELETE FROM passes WHERE frames = 0")))
        return true;
    *error = query.lastError().text();
    return false;
}

bool rebuildArchive(const QString& location, QString* error)
{
    const std::unique_ptr<ArchiveDatabase> archive = ArchiveDatabase::open(location, error);
    if (!archive)
        return false;
    QString reason;
    if (archive->beginWrite(&reason) && decodeFramesAgain(archive->db(), &reason) && aggregateArchiveAgain(*archive, &reason)
        && archive->db().commit())
        return true;
    if (reason.isEmpty())
        reason = archive->db().lastError().text();
    archive->rollback();
    *error = archivetexts::writeFailed(location, reason.trimmed());
    return false;
}

}  // namespace tuvrak
