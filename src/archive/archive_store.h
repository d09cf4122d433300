#pragma once

#include "archive/archive_database.h"
#include "archive/archive_levels.h"
#include "archive/archived_frame.h"
#include "archive/bulk_insert.h"
#include "archive/frame_span.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tuvrak {

// Where a station stands, in degrees (north and east positive).
struct StationPosition {
    double latitude = 0;
    double longitude = 0;
};

// Frames of one stream of one station, written together.
struct FrameBatch {
    QString station;
    QString source;  // the log file or session log
    std::vector<ArchivedFrame> frames;
    std::optional<StationPosition> position;  // kept with the station when given
    qint64 strayBytes = 0;  // bytes of the stream since its last batch that were no Tuvrak-1 frame
};

struct BatchResult {
    qint64 added = 0;  // receptions archived now
    qint64 alreadyThere = 0;  // receptions the archive held before
    QString error;  // the batch was not written
    std::vector<qsizetype> addedFrames;  // the batch's frames whose receptions were archived now
    qint64 newFrames = 0;  // of those, frames no station had brought before
};

// The page cache of a writer's SQLite connection: the index of frame identities is written all
// over, and a cache that holds it spares reading it back from the file for every batch. It is most
// of an import's memory, which stays below 100 MB.
inline constexpr int WriterCacheKiB = 32 * 1024;
// A writer's PostgreSQL session memory for the staging tables of its bulk inserts.
inline constexpr int WriterStagingKiB = 64 * 1024;

// When a commit counts again what it changed from what the archive holds: in it, or later.
enum class Recount { Now, Later };

// Writes batches into an archive, one transaction each: frames once per identity, receptions once
// per station and frame (whatever log, path or connection brought them), passes and pre-aggregated
// levels brought up to date.
class ArchiveStore {
public:
    // waiting: called when another writer holds the archive and this one waits for at most writeWaitMs.
    ArchiveStore(ArchiveDatabase& archive, qint64 passGapMs, qint64 writeWaitMs = DefaultWriteWaitMs,
                 std::function<void()> waiting = {});

    BatchResult write(const FrameBatch& batch);
    // All batches in one transaction (stations submitting at once share one commit): every result
    // carries the same error when it failed. Recount::Later leaves what is counted again from the
    // archive (the levels wider than the first, the longest silence of a pass that frames landed
    // inside) to a later commit or recountPending(): a writer under load counts them once a second.
    std::vector<BatchResult> writeAll(std::span<const FrameBatch> batches, Recount recount = Recount::Now);
    // Counts what was left for later, in a transaction of its own; the reason when it failed.
    QString recountPending();

private:
    // A batch of the round being written: the stations of a round are written together, each
    // statement once for all of them.
    struct Pending {
        const FrameBatch* batch = nullptr;
        BatchResult* result = nullptr;
        qint64 stationId = 0;
        qint64 sourceId = -1;  // -1: the frames came without a log
        std::vector<const ArchivedFrame*> fresh;  // receptions not archived before from this station
        std::vector<qint64> frameIds;  // per fresh frame
        std::vector<char> created;  // per fresh frame: its frame row is new
        std::vector<char> known;  // per frame of the batch: this station's reception is there
    };
    // A pass of a station as this round leaves it; id -1: a new one.
    struct PassRow {
        qint64 id = -1;
        qint64 stationId = 0;
        FrameSpan span;
        bool changed = false;
        bool merged = false;  // into another pass of this round: it goes
        qint64 shared = 0;
        qint64 silenceMs = 0;
        std::vector<qint64> insideMs;  // the round's frames inside or before it, in time order
        bool recountSilence = false;  // passes merged or runs joined it: read its receptions again
    };
    // A station's reception as the counts of a network need it; -1: no time, no log.
    struct Reception {
        qint64 stationId = 0;
        qint64 timeMs = -1;
        qint64 sourceId = -1;
    };

    bool writeRound(std::span<const FrameBatch> batches, std::span<BatchResult> results);
    bool resolveStations();
    bool keepPosition(qint64 stationId, const StationPosition& position);
    bool idOf(const QString& table, const QString& column, const QString& value, qint64* id);
    bool resolveClockFrames();
    bool findKnownWithoutClock(Pending& p);
    static void dropKnown(Pending& p);
    bool resolveFramesWithoutClock(Pending& p);
    void noteEarliest(qint64 frameId, qint64 timeMs);
    bool moveFirstTimes();
    bool insertReceptions();
    bool updatePasses();
    bool readPasses(std::vector<PassRow>& passes);
    bool writePasses(const std::vector<PassRow>& passes);
    bool mergeUntimedPass(const Pending& p, FrameSpan span);
    void addToLevels(const Pending& p);
    bool writeFirstLevel();
    // What a network compares, kept as receptions arrive (archive_store_counts.cpp).
    bool readEarlierReceptions();
    bool keepNetworkCounts();
    // The commit's changes per station and per stream, written once before it.
    bool writeCommitCounts();
    bool addHeardOnlyHere();
    bool addShared(const std::vector<Reception>& receptions);
    bool addToStreams();
    bool recountSilences(std::vector<PassRow>& passes);
    bool recountStaleSilences(Recount recount);
    // The station's reception times from the one before fromMs to the one after toMs, within the pass.
    bool readTimes(qint64 stationId, qint64 fromMs, qint64 toMs, const FrameSpan& pass, std::vector<qint64>& times);

    ArchiveDatabase& archive_;
    qint64 passGapMs_;
    qint64 writeWaitMs_;
    std::function<void()> waiting_;
    bool run(const QString& sql, const QVariantList& values);
    void finishStatements();

    QHash<QString, std::shared_ptr<QSqlQuery>> statements_;  // compiled, by their text
    QSqlQuery* query_ = nullptr;  // the statement run last
    const int lookups_;  // numbers per lookup statement
    std::unique_ptr<BulkInsert> framesWithClock_;
    std::unique_ptr<BulkInsert> framesWithoutClock_;
    std::unique_ptr<BulkInsert> receptions_;
    std::unique_ptr<BulkInsert> newPasses_;
    std::unique_ptr<BulkInsert> changedPasses_;
    std::unique_ptr<BulkInsert> levels_;
    std::unique_ptr<BulkInsert> pendingLevels_;
    QString error_;

    std::vector<Pending> round_;  // the batches being written, of distinct stations
    QHash<qint64, qint64> earliestOf_;  // existing frame id -> earliest time of this round
    // Frame id -> the receptions other stations held before this round, for the frames it did not create.
    QHash<qint64, std::vector<Reception>> earlierReceptions_;
    LevelBuckets level_;  // of the transaction's batches, written before its commit
    QHash<qint64, qint64> heardOnlyHere_;  // station -> change, of the transaction's batches
    QSet<qint64> staleSilences_;  // passes whose receptions are read for their longest silence before the commit
    // (station, source) -> receptions added and stray bytes, of the transaction's batches.
    std::map<std::pair<qint64, qint64>, std::pair<qint64, qint64>> streams_;
};

}  // namespace tuvrak
