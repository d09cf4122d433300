#pragma once

#include "frames/frame_sink.h"
#include "frames/kiss_frame.h"
#include "telemetry/telemetry_record.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

namespace tuvrak {

// What a telemetry frame carries: its values (each present or not) and its message, which points
// into the frame's positions.
struct TelemetryContent {
    ChannelValues values;
    QByteArrayView message;  // empty where the layout has none
};
// nullopt when the frame is no telemetry frame of any layout (other command, no marker, no layout).
std::optional<TelemetryContent> readTelemetry(const KissFrame& frame);

class RecordTable;
class StatusPanelState;
struct FrameLayout;

// Gives meaning to assembled frames: remembers the text of timestamp frames and decodes the five
// telemetry layouts into the record table. One instance serves one file.
class FrameLayouts {
public:
    FrameLayouts(RecordTable& table, StatusPanelState& panel);

    // False for a frame that is neither a stamp (command 9) nor telemetry of a layout.
    bool handleFrame(const KissFrame& frame);

    QString lastStampText() const;
    // A new log begins: its records carry no stamp until it brings one.
    void forgetStamp();
    // The table was emptied: the last stamp, which stays, is stored in it again with the next record.
    void tableEmptied() { lastStampId_ = 0; }
    // Also reports every telemetry frame to sink (not owned); nullptr for none.
    void setSink(FrameSink* sink) { sink_ = sink; }

private:
    void handleStamp(const KissFrame& frame);
    void setLastStamp(QByteArrayView text);
    void decode(const KissFrame& frame, const FrameLayout& layout);
    StampId currentStamp();
    void report(const KissFrame& frame, const ChannelValues& values, QByteArrayView message);

    RecordTable& table_;
    StatusPanelState& panel_;
    // lastStampText as raw bytes; stored in the table only once a record needs it.
    std::array<quint8, FrameBufferSize> lastStamp_{};
    int lastStampLength_ = 0;
    StampId lastStampId_ = 0;
    // The time bytes of the last stamp when it was a binary one.
    std::array<quint8, 8> lastBinary_{};
    bool lastBinaryValid_ = false;
    FrameSink* sink_ = nullptr;
    qint64 lastStampMs_ = -1;  // read from the text only once a sink needs it
};

}  // namespace tuvrak
