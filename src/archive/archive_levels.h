#pragma once

#include "archive/archive_database.h"
#include "archive/archive_reader.h"
#include "archive/bulk_insert.h"
#include "archive/frame_span.h"

#include <QHash>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace tuvrak {

// Pre-aggregated min/max of every channel in time buckets, kept per series (a station or all of
// them, by reception time or by satellite clock) at levels four times wider each: a query of any
// range reads at most a few thousand buckets. Narrower than the first level, frames are read.
inline constexpr int LevelCount = 11;
inline constexpr qint64 FirstLevelWidthMs = 256000;
inline constexpr qint64 levelWidthMs(int level)
{
    return FirstLevelWidthMs << (2 * level);
}

// Series 0 and 1 hold all stations; stationId 0 stands for them.
inline qint64 levelSeries(qint64 stationId, TimeBase base)
{
    return stationId * 2 + (base == TimeBase::SatelliteClock ? 1 : 0);
}

inline qint64 floorDiv(qint64 value, qint64 divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// Level 0 buckets by (series, bucket); the wider levels are derived from them when written.
using LevelBuckets = QHash<std::pair<qint64, qint64>, FrameSpan>;

inline void addToLevel(LevelBuckets& level, qint64 series, qint64 timeMs, const ChannelValues& values)
{
    level[{series, floorDiv(timeMs, levelWidthMs(0))}].add(timeMs, values);
}

// The satellite clock of a frame that carries it, in ms.
inline std::optional<qint64> satelliteClockMs(const ChannelValues& values)
{
    return values[TimeChannel] ? std::optional<qint64>(qint64(*values[TimeChannel] * 1000)) : std::nullopt;
}

// The insert that adds buckets to the levels table, merging them into those there already.
BulkTable levelsTable();

// Adds the buckets to the first levelCount levels of the archive through an insert of
// levelsTable(), inside the caller's transaction.
bool writeLevels(BulkInsert& levels, LevelBuckets level, int levelCount, QString* error);

// The insert that notes level-0 buckets whose wider levels are left for later.
BulkTable pendingLevelsTable();

// The wider levels over the level-0 buckets in levels_pending, counted again from the level below
// each, inside the caller's transaction; levels_pending is emptied. Counting again, not adding,
// makes it right however often it runs and whoever wrote the buckets.
bool deriveWiderLevels(const QSqlDatabase& db, QString* error);

}  // namespace tuvrak
