/*
 * Writes and rebuilds the rows of the levels table. writeLevels turns level-0 buckets gathered in
 * memory into rows of every requested level, folding four buckets into one per level, and sends
 * them through one bulk insert whose ON CONFLICT clause merges them into stored rows. Buckets
 * whose wider levels are left for later are noted in levels_pending. deriveWiderLevels then
 * recomputes those levels from level 1 upward and empties that table. Both run inside the caller's
 * transaction.
 */
#include "archive/archive_levels.h"

#include "archive/span_columns.h"
#include "archive/sql_rows.h"

namespace tuvrak {

namespace {
// Merges an incoming row into a stored one: frames add up, first_ms and last_ms widen, and a
// channel's min (max) takes the incoming value when the stored one is NULL or the incoming one is
// lower (higher). An incoming NULL compares as unknown, so the stored value stays.
QString levelUpsert()
{
    QString set = QStringLiteral(
        "ON CONFLICT (series, level, bucket) DO UPDATE SET frames = levels.frames + excluded.frames, "
        "first_ms = CASE WHEN excluded.first_ms < levels.first_ms THEN excluded.first_ms ELSE levels.first_ms END, "
        "last_ms = CASE WHEN excluded.last_ms > levels.last_ms THEN excluded.last_ms ELSE levels.last_ms END");
    for (int c = 0; c < ChannelCount; ++c) {
        for (const char* side : {"min", "max"}) {
            const QString column = QLatin1String(side) + QString::number(c);
            // side[1] is 'i' only for "min".
            const QChar beyond = side[1] == 'i' ? QLatin1Char('<') : QLatin1Char('>');
            set += QStringLiteral(", %1 = CASE WHEN levels.%1 IS NULL OR excluded.%1 %2 levels.%1 "
                                  "THEN excluded.%1 ELSE levels.%1 END")
                       .arg(column, beyond);
        }
    }
    return set;
}

struct LevelRow {
    int level;
    std::pair<qint64, qint64> key;  // series, bucket
    FrameSpan span;
};
}  // namespace

BulkTable levelsTable()
{
    // The 14 types pair with the split column names by position.
    return {
        QStringLiteral("levels"),
        QStringLiteral("series, level, bucket, first_ms, last_ms, ").append(SpanColumns).split(QStringLiteral(", ")),
        {"bigint", "bigint", "bigint", "bigint", "bigint", "bigint", "float8", "float8", "float8", "float8", "float8",
         "float8", "float8", "float8"},
        levelUpsert(),
        {}};
}

bool writeLevels(BulkInsert& levels, LevelBuckets level, int levelCount, QString* error)
{
    // Every level in one insert: its rows differ in their level, so none meets another.
    std::vector<LevelRow> rows;
    // level is a copy, so replacing it each round leaves the caller's buckets alone; an empty
    // level ends the loop early.
    for (int n = 0; n < levelCount && !level.isEmpty(); ++n) {
        const bool widerWritten = n + 1 < levelCount;
        LevelBuckets wider;
        for (auto it = level.cbegin(); it != level.cend(); ++it) {
            rows.push_back({n, it.key(), it.value()});
            if (widerWritten)
                wider[{it.key().first, floorDiv(it.key().second, 4)}].merge(it.value());
        }
        level = std::move(wider);
    }
    return levels.insert(
               qsizetype(rows.size()),
               [&](qsizetype i, RowValues& values) {
                   const LevelRow& row = rows[size_t(i)];
                   // Appended in levelsTable()'s column order, with the span columns last.
                   values.integer(row.key.first);
                   values.integer(row.level);
                   values.integer(row.key.second);
                   values.integer(row.span.firstMs);
                   values.integer(row.span.lastMs);
                   appendSpan(values, row.span);
               },
               {}, error)
        >= 0;
}

BulkTable pendingLevelsTable()
{
    // A row that conflicts with one already there is dropped instead of failing the insert.
    return {QStringLiteral("levels_pending"),
            {QStringLiteral("series"), QStringLiteral("bucket")},
            {"bigint", "bigint"},
            QStringLiteral("ON CONFLICT DO NOTHING"),
            {}};
}

bool deriveWiderLevels(const QSqlDatabase& db, QString* error)
{
    // The select list below inserts these into the SpanColumns columns by position: frames summed,
    // then each channel's min and max.
    QString aggregates = QStringLiteral("sum(l.frames)");
    for (int c = 0; c < ChannelCount; ++c)
        aggregates += QStringLiteral(", min(l.min%1), max(l.max%1)").arg(c);
    QSqlQuery query(db);
    // Ascending order is needed: level n is rebuilt from level n-1, which the previous round
    // rebuilt for the same pending buckets.
    for (int n = 1; n < LevelCount; ++n) {
        // The level-n buckets over the pending ones, by floor division (which SQL's / is not for
        // negative numbers), each counted again from its four buckets one level below. One that
        // has none left (its frames forgotten) goes.
        const qint64 width = qint64(1) << (2 * n);
        // For example, with n = 1 and bucket -1: (-1 % 4 + 4) % 4 = 3, and (-1 - 3) / 4 = -1.
        const QString above = QStringLiteral("SELECT DISTINCT series, (bucket - ((bucket % %1) + %1) % %1) / %1 AS "
                                             "bucket FROM levels_pending")
                                  .arg(width);
        if (!execBound(query,
                       QStringLiteral("DELETE FROM levels WHERE level = %1 AND (series, bucket) IN (%2)")
                           .arg(QString::number(n), above),
                       {}, error)
            || !execBound(query,
                          QStringLiteral("INSERT INTO levels (series, level, bucket, first_ms, last_ms, %1) "
                                         "SELECT p.series, %2, p.bucket, min(l.first_ms), max(l.last_ms), %3 "
                                         "FROM (%4) p JOIN levels l ON l.series = p.series AND l.level = %5 AND "
                                         "l.bucket BETWEEN p.bucket * 4 AND p.bucket * 4 + 3 GROUP BY p.series, "
                                         "p.bucket")
                              .arg(SpanColumns, QString::number(n), aggregates, above, QString::number(n - 1)),
                          {}, error))
            return false;
    }
    // Reached only when every level was rebuilt; an earlier failure returns false and leaves the
    // notes in place.
    return execBound(query, QStringLiteral("DELETE FROM levels_pending"), {}, error);
}

}  // namespace tuvrak
