#include "archive/archived_frame.h"

#include "frames/kiss_frame.h"

#include <algorithm>

namespace tuvrak {

qint64 frameIdent(QByteArrayView bytes)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char byte : bytes) {
        hash ^= quint8(byte);
        hash *= 1099511628211ULL;
    }
    // FNV-1a spreads its last bytes poorly; this mix (from MurmurHash3) spreads every bit.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ULL;
    hash ^= hash >> 33;
    return static_cast<qint64>(hash);
}

FrameValueDecoder::FrameValueDecoder()
    : layouts_(table_, panel_)
{
}

bool FrameValueDecoder::decode(QByteArrayView bytes, qint64 length, ChannelValues& values, QByteArray& message)
{
    std::array<quint8, FrameBufferSize + 1> positions{};
    const auto stored = std::min<qsizetype>(bytes.size(), FrameBufferSize - 1);
    std::copy_n(bytes.data(), stored, positions.begin() + 1);
    positions[static_cast<size_t>(stored) + 1] = FEND;
    table_.reset();
    layouts_.handleFrame(KissFrame{positions.data(), length, 0});
    values = {};
    message.clear();
    if (table_.recordCount() != 1)
        return false;
    const LayoutFields fields = layoutFields(length);
    for (int channel = 0; channel < ChannelCount; ++channel) {
        if (fields.channels[static_cast<size_t>(channel)])
            values[static_cast<size_t>(channel)] = table_.value(1, channel);
    }
    const TelemetryRecord& record = table_.record(1);
    message = QByteArray(reinterpret_cast<const char*>(record.message.data()), record.messageLength);
    return true;
}

namespace {
bool fill(ArchivedFrame& frame, QByteArrayView content, qint64 length, qint64 timeMs, FrameValueDecoder& values)
{
    frame.bytes = content.toByteArray();
    frame.length = length;
    frame.ident = frameIdent(content);
    frame.timeMs = timeMs;
    return values.decode(content, length, frame.values, frame.message);
}
}  // namespace

std::optional<ArchivedFrame> archivedDataFrame(QByteArrayView data, qint64 timeMs, FrameValueDecoder& values)
{
    // The command byte, the data and the closing FEND are the frame's positions; a log's frame
    // keeps only the first FrameBufferSize of them, and its length value counts them all.
    ArchivedFrame frame;
    if (!fill(frame, data.first(std::min<qsizetype>(data.size(), FrameBufferSize - 1)), data.size() + 2, timeMs, values))
        return std::nullopt;
    return frame;
}

}  // namespace tuvrak
