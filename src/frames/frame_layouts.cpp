#include "frames/frame_layouts.h"

#include "frames/binary_stamp.h"
#include "frames/field_readers.h"
#include "frames/frame_sink.h"
#include "frames/stamp_time.h"
#include "frames/status_panel_state.h"
#include "telemetry/byte_text.h"
#include "telemetry/record_table.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>

namespace tuvrak {

namespace {
constexpr int MarkerPosition = 18;  // first byte of the information field, 0xC0 in telemetry
constexpr int StampLead = 25;  // characters shown before "UTC"
constexpr qint64 LongLayoutAbove = 51;
constexpr qint64 UnreadStampMs = -2;
}  // namespace

// Field positions of one layout; 0 means the layout has no such field.
struct FrameLayout {
    qint64 length;  // frameLength that selects it; 0 for the long layout
    int time;
    int voltage;
    int temperature;
    int counter;
    int message;
    int messageLength;
};

constexpr std::array<FrameLayout, 5> layouts = {{
    {53, 39, 44, 47, 50, 25, 13},
    {27, 0, 24, 0, 0, 0, 0},
    {36, 22, 27, 30, 33, 0, 0},
    {51, 37, 42, 45, 48, 25, 11},
    {0, 45, 50, 53, 56, 25, 19},
}};

namespace {
const FrameLayout* layoutFor(qint64 frameLength)
{
    for (const FrameLayout& layout : layouts) {
        if (layout.length == frameLength || (layout.length == 0 && frameLength > LongLayoutAbove))
            return &layout;
    }
    return nullptr;
}

// A field counts only when it lies wholly inside the frame's content; the long layout can reach
// past the closing FEND of a short frame.
bool inside(qint64 frameLength, int first, int size)
{
    return first > 0 && first + size - 1 < frameLength;
}
}  // namespace

namespace {
// The layout of a telemetry frame; nullptr for any other frame.
const FrameLayout* telemetryLayout(const KissFrame& frame)
{
    const qint64 length = frame.frameLength;
    if (length <= MarkerPosition || frame.at(1) != TelemetryCommand || frame.at(MarkerPosition) != FEND)
        return nullptr;
    return layoutFor(length);
}

// The one reading of a layout's fields: value(channel, v) for each field wholly inside the frame,
// then message(bytes) where it has one. Inlined into each caller, so the decoder pays for no copy.
template <typename Value, typename Message>
void readFields(const KissFrame& frame, const FrameLayout& layout, Value&& value, Message&& message)
{
    const qint64 length = frame.frameLength;
    if (inside(length, layout.time, 4))
        value(TimeChannel, readUInt32BE(frame, layout.time));
    if (inside(length, layout.voltage, 2))
        value(VoltageChannel, VoltageCalibration(readUInt16BE(frame, layout.voltage)));
    if (inside(length, layout.temperature, 2))
        value(TemperatureChannel, TemperatureCalibration(readInt16BE(frame, layout.temperature)));
    if (inside(length, layout.counter, 1))
        value(CounterChannel, frame.at(layout.counter));
    if (inside(length, layout.message, layout.messageLength))
        message(frame.bytes(layout.message, layout.messageLength));
}
}  // namespace

std::optional<TelemetryContent> readTelemetry(const KissFrame& frame)
{
    const FrameLayout* layout = telemetryLayout(frame);
    if (!layout)
        return std::nullopt;
    TelemetryContent content;
    readFields(
        frame, *layout, [&](int channel, double v) { content.values[static_cast<size_t>(channel)] = v; },
        [&](QByteArrayView message) { content.message = message; });
    return content;
}

FrameLayouts::FrameLayouts(RecordTable& table, StatusPanelState& panel)
    : table_(table)
    , panel_(panel)
{
}

QString FrameLayouts::lastStampText() const
{
    return textFromBytes(QByteArrayView(lastStamp_.data(), lastStampLength_));
}

void FrameLayouts::forgetStamp()
{
    lastStampLength_ = 0;
    lastStampId_ = 0;
    lastBinaryValid_ = false;
    lastStampMs_ = -1;
}

bool FrameLayouts::handleFrame(const KissFrame& frame)
{
    const qint64 length = frame.frameLength;
    if (length < 2)
        return false;
    if (frame.at(1) == StampCommand) {
        handleStamp(frame);
        return true;
    }
    const FrameLayout* layout = telemetryLayout(frame);
    if (!layout)
        return false;
    decode(frame, *layout);
    return true;
}

void FrameLayouts::handleStamp(const KissFrame& frame)
{
    // Live reception stamps each frame with its arrival time, the same for all frames of one read:
    // a binary stamp equal to the one before keeps its text and the stamp stored for it.
    const bool sameBinary = lastBinaryValid_ && frame.frameLength == BinaryStampFrameLength
        && std::memcmp(frame.positions + 1, lastBinary_.data(), lastBinary_.size()) == 0;
    if (sameBinary)
        return;
    if (const std::optional<qint64> milliseconds = binaryStampMs(frame)) {
        std::array<char, BinaryStampTextLength + 1> binary;
        setLastStamp(QByteArrayView(binary.data(), binaryStampText(*milliseconds, binary)));
        lastStampMs_ = *milliseconds;  // known already: no need to read it back from the text
        std::memcpy(lastBinary_.data(), frame.positions + 1, lastBinary_.size());
        lastBinaryValid_ = true;
        return;
    }
    // The text leaves out the last content byte (the ground station's line end).
    const int textLength = static_cast<int>(std::clamp<qint64>(frame.frameLength - 2, 0, FrameBufferSize));
    setLastStamp(frame.bytes(1, textLength));
}

void FrameLayouts::setLastStamp(QByteArrayView text)
{
    lastBinaryValid_ = false;
    const qsizetype utc = text.indexOf(QByteArrayView("UTC"));
    if (utc < 0) {
        forgetStamp();
        return;
    }
    std::copy_n(text.data(), text.size(), lastStamp_.data());
    lastStampLength_ = static_cast<int>(text.size());
    lastStampId_ = 0;
    lastStampMs_ = UnreadStampMs;
    if (utc >= StampLead)
        panel_.showStamp(text.sliced(utc - StampLead));
}

StampId FrameLayouts::currentStamp()
{
    if (lastStampLength_ > 0 && lastStampId_ == 0)
        lastStampId_ = table_.addStamp(QByteArrayView(lastStamp_.data(), lastStampLength_));
    return lastStampId_;
}

void FrameLayouts::decode(const KissFrame& frame, const FrameLayout& layout)
{
    // The table keeps 0 for a field the layout lacks; the sinks learn which fields there are.
    TelemetryRecord& record = table_.append(currentStamp());
    ChannelValues present;
    QByteArrayView message;
    readFields(
        frame, layout,
        [&](int channel, double v) {
            record.channelValue[static_cast<size_t>(channel)] = v;
            present[static_cast<size_t>(channel)] = v;
            panel_.showValue(channel, v);
        },
        [&](QByteArrayView bytes) {
            // One fixed-size copy: every layout with a message has its longest message's room inside the frame.
            std::memcpy(record.message.data(), bytes.data(), MaxMessageLength);
            record.messageLength = static_cast<quint8>(bytes.size());
            message = bytes;
            panel_.showMessage(bytes);
        });
    if (sink_)
        report(frame, present, message);
}

void FrameLayouts::report(const KissFrame& frame, const ChannelValues& values, QByteArrayView message)
{
    if (lastStampMs_ == UnreadStampMs)
        lastStampMs_ = stampTimeMs(QByteArrayView(lastStamp_.data(), lastStampLength_));
    sink_->frameDecoded(DecodedFrame{frame.bytes(2, frame.storedContentLength() - 1), frame.frameLength, frame.offset,
                                     table_.recordCount(), lastStampMs_, values, message});
}

}  // namespace tuvrak
