#include "archive/archived_frame.h"

#include "frames/frame_layouts.h"
#include "frames/kiss_frame.h"

#include <algorithm>
#include <array>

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

bool decodeFrameValues(QByteArrayView bytes, qint64 length, ChannelValues& values, QByteArray& message)
{
    // The frame's positions as the assembler holds them: the command byte, the bytes, the closing FEND.
    std::array<quint8, FrameBufferSize + 1> positions{};
    const auto stored = std::min<qsizetype>(bytes.size(), FrameBufferSize - 1);
    positions[0] = TelemetryCommand;
    std::copy_n(bytes.data(), stored, positions.begin() + 1);
    positions[static_cast<size_t>(stored) + 1] = FEND;
    const std::optional<TelemetryContent> content = readTelemetry(KissFrame{positions.data(), length, 0});
    values = content ? content->values : ChannelValues{};
    message = content ? content->message.toByteArray() : QByteArray();
    return content.has_value();
}

namespace {
bool fill(ArchivedFrame& frame, QByteArrayView content, qint64 length, qint64 timeMs)
{
    frame.bytes = content.toByteArray();
    frame.length = length;
    frame.ident = frameIdent(content);
    frame.timeMs = timeMs;
    return decodeFrameValues(content, length, frame.values, frame.message);
}
}  // namespace

std::optional<ArchivedFrame> archivedDataFrame(QByteArrayView data, qint64 timeMs)
{
    // The command byte, the data and the closing FEND are the frame's positions; a log's frame
    // keeps only the first FrameBufferSize of them, and its length value counts them all.
    ArchivedFrame frame;
    if (!fill(frame, data.first(std::min<qsizetype>(data.size(), FrameBufferSize - 1)), data.size() + 2, timeMs))
        return std::nullopt;
    return frame;
}

}  // namespace tuvrak
