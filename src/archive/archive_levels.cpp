#include "archive/archive_levels.h"

#include "archive/span_columns.h"
#include "archive/sql_rows.h"

namespace tuvrak {

namespace {
const QStringList LevelTypes{"bigint", "bigint", "bigint", "bigint", "bigint", "bigint", "float8",
                             "float8", "float8", "float8", "float8", "float8", "float8", "float8"};

QString levelUpsertTail()
{
    QString set = QStringLiteral(
        "ON CONFLICT (series, level, bucket) DO UPDATE SET frames = levels.frames + excluded.frames, "
        "first_ms = CASE WHEN excluded.first_ms < levels.first_ms THEN excluded.first_ms ELSE levels.first_ms END, "
        "last_ms = CASE WHEN excluded.last_ms > levels.last_ms THEN excluded.last_ms ELSE levels.last_ms END");
    for (int c = 0; c < ChannelCount; ++c) {
        for (const char* side : {"min", "max"}) {
            const QString column = QLatin1String(side) + QString::number(c);
            const QChar beyond = side[1] == 'i' ? QLatin1Char('<') : QLatin1Char('>');
            set += QStringLiteral(", %1 = CASE WHEN levels.%1 IS NULL OR excluded.%1 %2 levels.%1 "
                                  "THEN excluded.%1 ELSE levels.%1 END")
                       .arg(column, beyond);
        }
    }
    return set;
}
}  // namespace

bool writeLevels(ArchiveDatabase& archive, QSqlQuery& query, LevelBuckets level, QString* error)
{
    using Key = LevelBuckets::key_type;
    const QString head = QStringLiteral("INSERT INTO levels (series, level, bucket, first_ms, last_ms, %1)").arg(SpanColumns);
    const QString tail = levelUpsertTail();
    for (int n = 0; n < LevelCount && !level.isEmpty(); ++n) {
        const QList<Key> keys = level.keys();
        const bool written = forSlices(keys.size(), rowsPerStatement(archive.dialect()), [&](qsizetype first, qsizetype count) {
            QVariantList values;
            values.reserve(count * 14);
            for (qsizetype i = first; i < first + count; ++i) {
                const FrameSpan& span = level[keys[i]];
                values << keys[i].first << n << keys[i].second << span.firstMs << span.lastMs;
                appendSpan(values, span);
            }
            return execRows(query, archive.dialect(), head, LevelTypes, tail, values, error);
        });
        if (!written)
            return false;
        LevelBuckets wider;
        for (auto it = level.cbegin(); it != level.cend(); ++it)
            wider[{it.key().first, floorDiv(it.key().second, 4)}].merge(it.value());
        level = std::move(wider);
    }
    return true;
}

}  // namespace tuvrak
