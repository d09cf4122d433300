#pragma once

#include "telemetry/telemetry_record.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QString>

#include <memory>
#include <span>
#include <vector>

namespace tuvrak {

// The decoded records of the current load, addressed 1 to recordCount(). Grows with the load;
// every record starts empty.
class RecordTable {
public:
    int recordCount() const { return count_; }

    // Start of a new load: recordCount becomes 0 and the stamps of the earlier load are dropped.
    // The record storage is kept for the new load: filling it again costs no fresh memory.
    void reset();

    // Stores a stamp text's bytes once; records refer to it by the returned id.
    StampId addStamp(QByteArrayView bytes);

    // Appends an empty record with the given stamp and returns it for filling.
    TelemetryRecord& append(StampId stamp)
    {
        const auto index = static_cast<size_t>(count_++);
        if (index / ChunkSize == chunks_.size())
            addChunk();
        TelemetryRecord& added = chunks_[index / ChunkSize][index % ChunkSize];
        added = TelemetryRecord{{}, stamp};
        return added;
    }

    // n counts from 1.
    const TelemetryRecord& record(int n) const
    {
        const auto index = static_cast<size_t>(n - 1);
        return chunks_[index / ChunkSize][index % ChunkSize];
    }
    // Records n to the end of n's chunk, for passes over many records: no chunk lookup per record.
    std::span<const TelemetryRecord> recordsFrom(int n) const
    {
        const auto index = static_cast<size_t>(n - 1);
        const size_t chunkEnd = std::min(static_cast<size_t>(count_), (index / ChunkSize + 1) * ChunkSize);
        return std::span(&chunks_[index / ChunkSize][index % ChunkSize], chunkEnd - index);
    }
    double value(int n, int channel) const { return record(n).channelValue[static_cast<size_t>(channel)]; }
    QByteArrayView stampBytes(int n) const { return stampBytesOf(record(n).stamp); }
    QByteArrayView stampBytesOf(StampId id) const
    {
        if (id == 0)
            return {};
        const qsizetype begin = id > 1 ? stampEnds_[id - 2] : 0;
        return QByteArrayView(stampBytes_.constData() + begin, stampEnds_[id - 1] - begin);
    }
    QString stampText(int n) const;
    QString messageText(int n) const;

    // Bytes held by the table, for the memory benchmark.
    qsizetype memoryUsage() const;

    // Records live in fixed-size chunks: a growing load never copies what it has decoded, and the
    // table holds at most one part-filled chunk more than it needs (or than an earlier load needed),
    // besides the chunks made ready ahead.
    static constexpr size_t ChunkSize = 4096;
    using Chunk = std::unique_ptr<TelemetryRecord[]>;

private:
    void addChunk();

    std::vector<Chunk> chunks_;
    // A large load's next chunks are made ready on another thread while the current ones fill: the
    // system hands out and clears fresh memory page by page, which costs about as much as decoding.
    std::vector<Chunk> ready_;
    QFuture<std::vector<Chunk>> preparing_;
    int count_ = 0;
    QByteArray stampBytes_;
    std::vector<qsizetype> stampEnds_;  // stamp id k ends at stampEnds_[k-1]
};

}  // namespace tuvrak
