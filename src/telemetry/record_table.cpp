#include "telemetry/record_table.h"

#include "telemetry/byte_text.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tuvrak {

namespace {
// A load that has filled this many chunks is taken to be large: from then on chunks are made ready
// ahead, this many at a time. Small tables never start a thread.
constexpr size_t ChunksBeforeMakingReady = 2;
constexpr size_t ChunksMadeReadyAtOnce = 4;

// New chunks, their memory already written once (the records are value-initialized).
std::vector<RecordTable::Chunk> newChunks(size_t count)
{
    std::vector<RecordTable::Chunk> chunks(count);
    for (RecordTable::Chunk& chunk : chunks)
        chunk = std::make_unique<TelemetryRecord[]>(RecordTable::ChunkSize);
    return chunks;
}
}  // namespace

void RecordTable::addChunk()
{
    // Taking a result the pool has not started yet runs it here.
    if (ready_.empty())
        ready_ = preparing_.isValid() ? preparing_.takeResult() : newChunks(1);
    chunks_.push_back(std::move(ready_.back()));
    ready_.pop_back();
    if (chunks_.size() >= ChunksBeforeMakingReady && !preparing_.isValid())
        preparing_ = QtConcurrent::run(newChunks, ChunksMadeReadyAtOnce);
}

void RecordTable::reset()
{
    count_ = 0;
    stampBytes_.clear();
    stampEnds_.clear();
}

StampId RecordTable::addStamp(QByteArrayView bytes)
{
    stampBytes_.append(bytes);
    stampEnds_.push_back(stampBytes_.size());
    return static_cast<StampId>(stampEnds_.size());
}

QString RecordTable::stampText(int n) const
{
    return textFromBytes(stampBytes(n));
}

QString RecordTable::messageText(int n) const
{
    const TelemetryRecord& r = record(n);
    return textFromBytes(QByteArrayView(r.message.data(), r.messageLength));
}

qsizetype RecordTable::memoryUsage() const
{
    const size_t chunks = chunks_.size() + ready_.size() + (preparing_.isValid() ? ChunksMadeReadyAtOnce : 0);
    const size_t bytes = (chunks_.capacity() + ready_.capacity()) * sizeof(Chunk)
        + chunks * ChunkSize * sizeof(TelemetryRecord) + stampEnds_.capacity() * sizeof(qsizetype);
    return static_cast<qsizetype>(bytes) + stampBytes_.capacity();
}

}  // namespace tuvrak
