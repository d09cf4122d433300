#pragma once

#include "archive/archive_database.h"
#include "archive/archived_frame.h"
#include "archive/bulk_insert.h"
#include "archive/frame_span.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>

#include <memory>
#include <vector>

namespace tuvrak {

// Frames of one stream of one station, written together.
struct FrameBatch {
    QString station;
    QString source;  // the log file or session log
    std::vector<ArchivedFrame> frames;
};

struct BatchResult {
    qint64 added = 0;         // receptions archived now
    qint64 alreadyThere = 0;  // receptions the archive held before
    QString error;            // the batch was not written
};

// The page cache of a writer's SQLite connection: the index of frame identities is written all
// over, and a cache that holds it spares reading it back from the file for every batch. It is most
// of an import's memory, which stays below 100 MB.
inline constexpr int WriterCacheKiB = 32 * 1024;
// A writer's PostgreSQL session memory for the staging tables of its bulk inserts.
inline constexpr int WriterStagingKiB = 64 * 1024;

// Writes batches into an archive, one transaction each: frames once per identity, receptions
// once per (station, source, offset), passes and pre-aggregated levels brought up to date.
class ArchiveStore {
public:
    ArchiveStore(ArchiveDatabase& archive, qint64 passGapMs);

    BatchResult write(const FrameBatch& batch);

private:
    bool writeFrames(const FrameBatch& batch, BatchResult& result);
    bool idOf(const QString& table, const QString& column, const QString& value, qint64* id);
    bool resolveClockFrames();
    bool resolveFramesWithoutClock();
    bool moveFirstTimes();
    bool insertReceptions(BatchResult& result);
    bool updatePasses();
    bool mergePass(bool timed, const QVariantList& keys, FrameSpan span);
    bool updateLevels();

    ArchiveDatabase& archive_;
    qint64 passGapMs_;
    QSqlQuery query_;
    const int lookups_;  // numbers per lookup statement
    std::unique_ptr<BulkInsert> framesWithClock_;
    std::unique_ptr<BulkInsert> framesWithoutClock_;
    std::unique_ptr<BulkInsert> receptions_;
    std::unique_ptr<BulkInsert> levels_;
    QString error_;

    // The batch being written.
    qint64 stationId_ = 0;
    qint64 sourceId_ = 0;
    std::vector<const ArchivedFrame*> fresh_;  // not archived before from this station and source
    std::vector<qint64> frameIds_;             // per fresh frame
    std::vector<bool> createdFrame_;           // per fresh frame: its frame row is new
    QHash<qint64, qint64> earliestOf_;         // existing frame id -> earliest time of this batch
};

}  // namespace tuvrak
