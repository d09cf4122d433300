#include "telemetry/record_table.h"

#include "telemetry/byte_text.h"

namespace tuvrak {

void RecordTable::reset()
{
    for (auto& chunk : chunks_)
        chunk.clear();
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
    size_t bytes = chunks_.capacity() * sizeof(chunks_.front()) + stampEnds_.capacity() * sizeof(qsizetype);
    for (const auto& chunk : chunks_)
        bytes += chunk.capacity() * sizeof(TelemetryRecord);
    return static_cast<qsizetype>(bytes) + stampBytes_.capacity();
}

}  // namespace tuvrak
