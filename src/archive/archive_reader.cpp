/*
 * Answers the read-only queries of charts and tables over an archive opened through
 * ArchiveDatabase. A station name becomes an id first: 0 means all stations, and -1 means unknown,
 * which makes each query return empty. Times are passed in ms for either base and converted to and
 * from the satellite clock's seconds at the query's edge. Chart columns come from the levels table
 * at the widest level no wider than a column, or from the frames themselves when columns are
 * narrower, both folded by ColumnFold. Samples arrive one row per reception, are grouped back into
 * frames, and are paged through a SamplePosition the caller hands back.
 */
#include "archive/archive_reader.h"

#include "archive/archive_database.h"
#include "archive/archive_levels.h"
#include "archive/span_columns.h"
#include "archive/sql_rows.h"
#include "telemetry/byte_text.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tuvrak {

namespace {
// Reading a frame costs about a microsecond: this many fit in a chart's refresh.
constexpr qint64 FramesReadAtMost = 10000;

// The time a query orders and filters by: reception in ms, or the satellite clock in seconds.
QString timeColumn(TimeBase base)
{
    return base == TimeBase::Reception ? QStringLiteral("f.first_ms") : QStringLiteral("f.v0");
}
// Turns a ms bound into the unit of timeColumn(base); timeMs turns a value back, so a clock of
// 12.3456 s reads as 12346 ms.
QVariant timeBound(TimeBase base, qint64 ms)
{
    return base == TimeBase::Reception ? QVariant(ms) : QVariant(double(ms) / 1000);
}
qint64 timeMs(TimeBase base, const QVariant& value)
{
    return base == TimeBase::Reception ? value.toLongLong() : qint64(std::llround(value.toDouble() * 1000));
}
// Frames a station heard; nothing to add for all stations.
QString stationFilter(qint64 stationId)
{
    // EXISTS rather than a join, so a frame stays one row however many of its receptions match.
    return stationId > 0 ? QStringLiteral(" AND EXISTS (SELECT 1 FROM receptions r WHERE r.frame_id = f.id "
                                          "AND r.station_id = %1)")
                               .arg(stationId)
                         : QString();
}

// The column samples are sorted by as a query of the frames names it; none for their time.
QString sortedColumn(const SampleOrder& order)
{
    switch (order.key) {
    case SampleOrder::Layout: return QStringLiteral("f.length");
    case SampleOrder::Length: return QStringLiteral("length(f.bytes)");
    // An out-of-range channel is clamped to the first or last one rather than naming a column that
    // does not exist.
    case SampleOrder::Value: return QStringLiteral("f.v%1").arg(std::clamp(order.channel, 0, ChannelCount - 1));
    case SampleOrder::Message: return QStringLiteral("f.message");
    case SampleOrder::Bytes: return QStringLiteral("f.bytes");
    case SampleOrder::Time: break;
    }
    return {};
}

// ORDER BY terms for these columns in one direction; where the first may be NULL, NULLs go last
// (SQLite and PostgreSQL place them differently on their own).
QString orderTerms(const QStringList& columns, bool nullable, bool descending)
{
    QStringList terms;
    // The IS NULL term carries no DESC, so false sorts first in both directions. For example,
    // columns {f.k, f.t, f.id} descending give "f.k IS NULL, f.k DESC, f.t DESC, f.id DESC".
    if (nullable)
        terms << columns.front() + QStringLiteral(" IS NULL");
    for (const QString& column : columns)
        terms << column + (descending ? QStringLiteral(" DESC") : QString());
    return terms.join(QStringLiteral(", "));
}

// The first column of every row sql gives; none when it fails.
QStringList textColumn(QSqlDatabase& db, const QString& sql)
{
    QStringList texts;
    QSqlQuery query(db);
    if (query.exec(sql)) {
        while (query.next())
            texts << query.value(0).toString();
    }
    return texts;
}

// Adds a value seen at timeMs to its column; a column without a value of the channel stays empty.
class ColumnFold {
public:
    // Column i covers [fromMs + i·width, fromMs + (i+1)·width).
    ColumnFold(qint64 fromMs, qint64 toMs, int count)
        : fromMs_(fromMs)
        , width_(double(toMs - fromMs) / count)
        , columns_(size_t(count))
    {
    }
    void add(qint64 firstMs, qint64 lastMs, int frames, const std::optional<double>& min,
             const std::optional<double>& max)
    {
        if (!min || !max)
            return;
        // A span is placed by its start, clamped into the columns. From 0 to 1000 in 10 columns, a
        // bucket starting at -50 goes to column 0, and one starting at 1000 goes to column 9.
        const auto index = std::clamp<qint64>(qint64(double(std::max(firstMs, fromMs_) - fromMs_) / width_), 0,
                                              qint64(columns_.size()) - 1);
        TimeColumn& column = columns_[size_t(index)];
        // frames == 0 marks a column not yet filled, so its first span sets every field instead of
        // being merged with defaults.
        if (column.frames == 0) {
            column = {*min, *max, frames, firstMs, lastMs};
            return;
        }
        column.min = std::min(column.min, *min);
        column.max = std::max(column.max, *max);
        column.frames += frames;
        column.firstMs = std::min(column.firstMs, firstMs);
        column.lastMs = std::max(column.lastMs, lastMs);
    }
    // Moves the columns out; the fold is spent after this.
    std::vector<TimeColumn> take() { return std::move(columns_); }

private:
    qint64 fromMs_;
    double width_;
    std::vector<TimeColumn> columns_;
};
}  // namespace

ArchiveReader::ArchiveReader(std::unique_ptr<ArchiveDatabase> archive)
    : archive_(std::move(archive))
{
}

ArchiveReader::~ArchiveReader() = default;

std::unique_ptr<ArchiveReader> ArchiveReader::open(const QString& location, QString* error)
{
    auto archive = ArchiveDatabase::openForReading(location, error);
    // Null when openForReading gives no database.
    return archive ? std::unique_ptr<ArchiveReader>(new ArchiveReader(std::move(archive))) : nullptr;
}

qint64 ArchiveReader::stationId(const QString& station)
{
    // Empty means all stations, id 0. A name matches without regard to case. -1 means no such
    // station or a failed query, which callers turn into an empty answer.
    if (station.isEmpty())
        return 0;
    QSqlQuery query(archive_->db());
    return execBound(query, QStringLiteral("SELECT id FROM stations WHERE lower(name) = lower(?)"), {station})
            && query.next()
        ? query.value(0).toLongLong()
        : -1;
}

std::optional<std::pair<qint64, qint64>> ArchiveReader::timeExtent(TimeBase base, const QString& station)
{
    const qint64 id = stationId(station);
    if (id < 0)
        return std::nullopt;
    QSqlQuery query(archive_->db());
    // The first level's first and last buckets: the wider levels may trail a server's latest commits.
    const qint64 series = levelSeries(id, base);
    // Each subquery takes one row by bucket order, so the earliest first_ms and the latest last_ms
    // come from the level's two ends. No level-0 rows gives NULL and no extent.
    if (!execBound(query,
                   QStringLiteral("SELECT (SELECT first_ms FROM levels WHERE series = ? AND level = 0 ORDER BY bucket "
                                  "LIMIT 1), (SELECT last_ms FROM levels WHERE series = ? AND level = 0 ORDER BY "
                                  "bucket DESC LIMIT 1)"),
                   {series, series})
        || !query.next() || query.value(0).isNull())
        return std::nullopt;
    return std::pair(query.value(0).toLongLong(), query.value(1).toLongLong());
}

std::optional<std::pair<qint64, qint64>> ArchiveReader::timeExtentAt(TimeBase base, TimeBase at, qint64 fromMs,
                                                                     qint64 toMs, const QString& station)
{
    const qint64 id = stationId(station);
    if (id < 0)
        return std::nullopt;
    QSqlQuery query(archive_->db());
    // The range in one base of the frames whose time in the other base falls in [fromMs, toMs),
    // such as the satellite clock spanned by a day of receptions.
    if (!execBound(query,
                   QStringLiteral("SELECT min(%1), max(%1) FROM frames f WHERE %2 >= ? AND %2 < ?%3")
                       .arg(timeColumn(base), timeColumn(at), stationFilter(id)),
                   {timeBound(at, fromMs), timeBound(at, toMs)})
        || !query.next() || query.value(0).isNull())
        return std::nullopt;
    return std::pair(timeMs(base, query.value(0)), timeMs(base, query.value(1)));
}

std::vector<TimeColumn> ArchiveReader::columns(int channel, TimeBase base, qint64 fromMs, qint64 toMs, int columnCount,
                                               const QString& station)
{
    const qint64 id = stationId(station);
    // Bad arguments or an unknown station give columnCount empty columns, or none when the count
    // is negative.
    if (columnCount <= 0 || toMs <= fromMs || id < 0 || channel < 0 || channel >= ChannelCount)
        return std::vector<TimeColumn>(size_t(std::max(columnCount, 0)));
    const double columnWidth = double(toMs - fromMs) / columnCount;
    int level = -1;
    // Picks the widest level whose bucket fits in a column. For example, 30 days over 1000 columns
    // is 2,592,000 ms a column: level 1 (1,024,000 ms) fits, but level 2 (4,096,000 ms) does not.
    // Level -1 means even level 0 is too wide.
    while (level + 1 < LevelCount && double(levelWidthMs(level + 1)) <= columnWidth)
        ++level;
    const qint64 series = levelSeries(id, base);
    if (level < 0) {
        // Columns narrower than the first level's buckets come from the frames, unless there are
        // too many of them to read in time: then the first level's buckets are drawn.
        if (framesInFirstLevel(series, fromMs, toMs) <= FramesReadAtMost)
            return columnsFromFrames(channel, base, fromMs, toMs, columnCount, id);
        // Level 0 is drawn although its buckets are wider than the columns, so some columns stay
        // empty.
        level = 0;
    }
    QSqlQuery query(archive_->db());
    query.setForwardOnly(true);
    ColumnFold fold(fromMs, toMs, columnCount);
    // toMs is exclusive, hence floorDiv(toMs - 1): with 256000 ms buckets, a range ending at
    // 512000 reads buckets up to 1.
    if (execBound(query,
                  QStringLiteral("SELECT first_ms, last_ms, frames, min%1, max%1 FROM levels "
                                 "WHERE series = ? AND level = ? AND bucket BETWEEN ? AND ?")
                      .arg(channel),
                  {series, level, floorDiv(fromMs, levelWidthMs(level)), floorDiv(toMs - 1, levelWidthMs(level))})) {
        while (query.next()) {
            const qint64 first = query.value(0).toLongLong();
            const qint64 last = query.value(1).toLongLong();
            // A bucket that only partly overlaps the range is still folded in whole, at the column
            // of its clamped start.
            if (last >= fromMs && first < toMs)
                fold.add(first, last, query.value(2).toInt(), optionalValue(query.value(3)),
                         optionalValue(query.value(4)));
        }
    }
    return fold.take();
}

qint64 ArchiveReader::framesInFirstLevel(qint64 series, qint64 fromMs, qint64 toMs)
{
    QSqlQuery query(archive_->db());
    // Sums whole level-0 buckets touching the range, so it may exceed the frames strictly inside
    // it; a failed query or no rows counts as 0.
    return execBound(query,
                     QStringLiteral(
                         "SELECT sum(frames) FROM levels WHERE series = ? AND level = 0 AND bucket BETWEEN ? AND ?"),
                     {series, floorDiv(fromMs, levelWidthMs(0)), floorDiv(toMs - 1, levelWidthMs(0))})
            && query.next()
        ? query.value(0).toLongLong()
        : 0;
}

std::vector<TimeColumn> ArchiveReader::columnsFromFrames(int channel, TimeBase base, qint64 fromMs, qint64 toMs,
                                                         int columnCount, qint64 stationId)
{
    QSqlQuery query(archive_->db());
    query.setForwardOnly(true);
    const QString time = timeColumn(base);
    ColumnFold fold(fromMs, toMs, columnCount);
    if (execBound(query,
                  QStringLiteral("SELECT %1, f.v%2 FROM frames f WHERE %1 >= ? AND %1 < ?%3")
                      .arg(time)
                      .arg(channel)
                      .arg(stationFilter(stationId)),
                  {timeBound(base, fromMs), timeBound(base, toMs)})) {
        while (query.next()) {
            const qint64 at = timeMs(base, query.value(0));
            const std::optional<double> value = optionalValue(query.value(1));
            // Each frame is a one-frame span at its own time; one without this channel's value is
            // dropped by the fold.
            fold.add(at, at, 1, value, value);
        }
    }
    return fold.take();
}

std::vector<ArchiveSample> ArchiveReader::samples(TimeBase base, qint64 fromMs, qint64 toMs, const QString& station)
{
    // No position is passed, so this reads the whole range, ordered by time, bytes and id, without
    // a limit.
    return readSamples(base, fromMs, toMs, station, nullptr, 0, {});
}

std::vector<ArchiveSample> ArchiveReader::samplePage(TimeBase base, qint64 fromMs, qint64 toMs, const QString& station,
                                                     SamplePosition& after, int frames, const SampleOrder& order)
{
    // after is read as where the last page ended (frameId < 0 for the first page) and is
    // overwritten with the last frame returned, ready for the next call.
    return readSamples(base, fromMs, toMs, station, &after, frames, order);
}

std::vector<ArchiveSample> ArchiveReader::readSamples(TimeBase base, qint64 fromMs, qint64 toMs, const QString& station,
                                                      SamplePosition* after, int frames, const SampleOrder& order)
{
    std::vector<ArchiveSample> samples;
    const qint64 id = stationId(station);
    if (id < 0)
        return samples;
    // One row per reception: a frame's rows follow each other, its stations in alphabetical order.
    // Frames at one time are ordered by their bytes, so every archive of the same frames agrees.
    const QString time = timeColumn(base);
    const QString column = sortedColumn(order);
    const bool byTime = column.isEmpty();
    // Sorted by a column, every frame of the range is read: for a range that holds all the frames,
    // straight through the table (ten times faster for millions in SQLite) rather than through the
    // time's index ("+" keeps it from being used).
    const auto extent = byTime ? std::nullopt : timeExtent(base, station);
    const QString filteredTime =
        extent && extent->first >= fromMs && extent->second < toMs ? QLatin1Char('+') + time : time;
    // The bounds are in the query's own time unit; page bounds taken from after are the raw values
    // read back, so no rounding moves the page edge.
    QVariantList bound{timeBound(base, fromMs), timeBound(base, toMs)};
    QString page;
    QString outerOrder = QStringLiteral("f.t, f.bytes, f.id");
    // A page takes the frames strictly beyond after in the chosen order. Its LIMIT counts frames
    // inside the subquery, so a page holds that many frames however many receptions they have.
    if (after) {
        const QString beyond = order.descending ? QStringLiteral("<") : QStringLiteral(">");
        if (after->frameId >= 0 && byTime) {
            // A page by time starts at the time it follows, so it is read from the time's index.
            page = QStringLiteral(" AND %1 %2= ? AND (%1, f.bytes, f.id) %2 (?, ?, ?)").arg(time, beyond);
            bound << after->time << after->time << after->bytes << after->frameId;
        } else if (after->frameId >= 0 && after->key.isNull()) {
            page = QStringLiteral(" AND %1 IS NULL AND (%2, f.id) %3 (?, ?)").arg(column, time, beyond);
            bound << after->time << after->frameId;
        } else if (after->frameId >= 0) {
            // From a non-NULL key, the rest is every NULL key (all of them after it) or a greater
            // tuple; f.id ends the tuple so no two frames tie.
            page = QStringLiteral(" AND (%1 IS NULL OR (%1, %2, f.id) %3 (?, ?, ?))").arg(column, time, beyond);
            bound << after->key << after->time << after->frameId;
        }
        const QString byId = QStringLiteral("f.id");
        const QStringList inner =
            byTime ? QStringList{time, QStringLiteral("f.bytes"), byId} : QStringList{column, time, byId};
        const QStringList outer = byTime ? QStringList{QStringLiteral("f.t"), QStringLiteral("f.bytes"), byId}
                                         : QStringList{QStringLiteral("f.k"), QStringLiteral("f.t"), byId};
        page += QStringLiteral(" ORDER BY %1 LIMIT %2").arg(orderTerms(inner, !byTime, order.descending)).arg(frames);
        outerOrder = orderTerms(outer, !byTime, order.descending);
    }
    QSqlQuery query(archive_->db());
    query.setForwardOnly(true);
    if (!execBound(
            query,
            QStringLiteral("SELECT f.id, f.t, f.v0, f.v1, f.v2, f.v3, f.message, s.name, f.bytes, r.time_ms, "
                           "f.length, f.k FROM "
                           "(SELECT f.id, %1 AS t, f.v0, f.v1, f.v2, f.v3, f.message, f.bytes, f.length, %2 AS k "
                           "FROM frames f WHERE %6 >= ? AND %6 < ?%3%4) f "
                           "JOIN receptions r ON r.frame_id = f.id JOIN stations s ON s.id = r.station_id "
                           "ORDER BY %5")
                .arg(time, byTime ? QStringLiteral("NULL") : column, stationFilter(id), page, outerOrder, filteredTime),
            bound))
        return samples;
    // The outer order ends in f.id with only per-frame keys before it, so one frame's reception
    // rows arrive together and a new id starts the next sample.
    qint64 lastId = -1;
    while (query.next()) {
        const qint64 frameId = query.value(0).toLongLong();
        const QString name = query.value(7).toString();
        const QVariant receptionTime = query.value(9);
        ArchiveReception reception{name,
                                   receptionTime.isNull() ? std::nullopt : std::optional(receptionTime.toLongLong())};
        if (frameId == lastId) {
            // A station with several receptions of the frame is listed once among stations but
            // keeps each of its receptions.
            if (!samples.back().stations.contains(name))
                samples.back().stations << name;
            samples.back().receptions.push_back(std::move(reception));
            continue;
        }
        lastId = frameId;
        ArchiveSample& sample = samples.emplace_back();
        sample.timeMs = timeMs(base, query.value(1));
        // Values 2 to 5 are v0 to v3 in the select list, ahead of the message at 6.
        for (int c = 0; c < ChannelCount; ++c)
            sample.values[size_t(c)] = optionalValue(query.value(2 + c));
        sample.message = textFromBytes(query.value(6).toByteArray());
        sample.stations << name;
        sample.bytes = query.value(8).toByteArray();
        sample.layout = query.value(10).toInt();
        sample.receptions.push_back(std::move(reception));
        // Updated at each new frame, so after the loop it holds the page's last frame; with no
        // rows it stays as passed in.
        if (after)
            *after = {query.value(1), query.value(8).toByteArray(), frameId, query.value(11)};
    }
    // By code point, not by a database's collation: the same order from SQLite and PostgreSQL.
    for (ArchiveSample& sample : samples) {
        std::sort(sample.stations.begin(), sample.stations.end());
        std::sort(sample.receptions.begin(), sample.receptions.end(),
                  [](const ArchiveReception& a, const ArchiveReception& b) { return a.station < b.station; });
    }
    return samples;
}

int ArchiveReader::framesWithoutClock(qint64 fromMs, qint64 toMs, const QString& station)
{
    const qint64 id = stationId(station);
    if (id < 0)
        return 0;
    QSqlQuery query(archive_->db());
    // Counts frames received in the range that carry no satellite clock (v0 NULL), which a
    // satellite-clock query never returns.
    return execBound(query,
                     QStringLiteral("SELECT count(*) FROM frames f WHERE f.first_ms >= ? AND f.first_ms < ? "
                                    "AND f.v0 IS NULL%1")
                         .arg(stationFilter(id)),
                     {fromMs, toMs})
            && query.next()
        ? query.value(0).toInt()
        : 0;
}

std::vector<ArchivePass> ArchiveReader::passes(const QString& station)
{
    std::vector<ArchivePass> passes;
    const qint64 id = stationId(station);
    if (id < 0)
        return passes;
    QSqlQuery query(archive_->db());
    query.setForwardOnly(true);
    // Station 0 reads every station's passes; otherwise the numeric id is put into the SQL.
    if (!execBound(query,
                   QStringLiteral("SELECT p.id, s.name, p.start_ms, p.end_ms, p.frames, p.min0, p.max0, p.min1, "
                                  "p.max1, p.min2, p.max2, p.min3, p.max3, p.shared, p.longest_silence_ms FROM passes "
                                  "p JOIN stations s ON s.id = p.station_id%1")
                       .arg(id > 0 ? QStringLiteral(" WHERE p.station_id = %1").arg(id) : QString()),
                   {}))
        return passes;
    while (query.next()) {
        ArchivePass& pass = passes.emplace_back();
        pass.id = query.value(0).toLongLong();
        pass.station = query.value(1).toString();
        // A missing stamp becomes -1, which the sort below places before every stamped pass of the
        // same station.
        pass.startMs = query.value(2).isNull() ? -1 : query.value(2).toLongLong();
        pass.endMs = query.value(3).isNull() ? -1 : query.value(3).toLongLong();
        pass.frames = query.value(4).toInt();
        for (int c = 0; c < ChannelCount; ++c) {
            pass.min[size_t(c)] = optionalValue(query.value(5 + 2 * c));
            pass.max[size_t(c)] = optionalValue(query.value(6 + 2 * c));
        }
        pass.shared = query.value(13).toInt();
        pass.longestSilenceMs = query.value(14).toLongLong();
    }
    // Passes of logs without stamps first; sorted here, as the databases place NULL differently.
    std::sort(passes.begin(), passes.end(), [](const auto& a, const auto& b) {
        return std::tie(a.station, a.startMs, a.id) < std::tie(b.station, b.startMs, b.id);
    });
    return passes;
}

QStringList ArchiveReader::stations()
{
    // Sorted here by QString order, not by the database's collation.
    QStringList names = textColumn(archive_->db(), QStringLiteral("SELECT name FROM stations"));
    std::sort(names.begin(), names.end());
    return names;
}

QStringList ArchiveReader::logPaths()
{
    // Returned in whatever order the database gives them.
    return textColumn(archive_->db(), QStringLiteral("SELECT path FROM sources"));
}

qint64 ArchiveReader::frameCount()
{
    QSqlQuery query(archive_->db());
    return query.exec(QStringLiteral("SELECT count(*) FROM frames")) && query.next() ? query.value(0).toLongLong() : 0;
}

qint64 ArchiveReader::changeMark()
{
    // SQLite counts the commits of other connections; PostgreSQL's newest frame id is one look
    // into its key's index.
    QSqlQuery query(archive_->db());
    // Either value is only compared with an earlier one: a different mark means something was
    // written since. A failed query gives 0.
    const QString sql = archive_->dialect() == SqlDialect::Sqlite ? QStringLiteral("PRAGMA data_version")
                                                                  : QStringLiteral("SELECT max(id) FROM frames");
    return query.exec(sql) && query.next() ? query.value(0).toLongLong() : 0;
}

}  // namespace tuvrak
