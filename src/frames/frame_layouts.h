#pragma once

#include "frames/kiss_frame.h"
#include "telemetry/telemetry_record.h"

#include <QByteArrayView>
#include <QString>

#include <array>

namespace tuvrak {

class RecordTable;
class StatusDisplay;
struct FrameLayout;

// Gives meaning to assembled frames: remembers the text of timestamp frames and decodes the five
// telemetry layouts into the record table. One instance serves one file.
class FrameLayouts {
public:
    FrameLayouts(RecordTable& table, StatusDisplay& display);

    void handleFrame(const KissFrame& frame);

    QString lastStampText() const;
    // A new log begins: its records carry no stamp until it brings one.
    void forgetStamp();

private:
    void handleStamp(const KissFrame& frame);
    void setLastStamp(QByteArrayView text);
    void decode(const KissFrame& frame, const FrameLayout& layout);
    StampId currentStamp();

    RecordTable& table_;
    StatusDisplay& display_;
    // lastStampText as raw bytes; stored in the table only once a record needs it.
    std::array<quint8, FrameBufferSize> lastStamp_{};
    int lastStampLength_ = 0;
    StampId lastStampId_ = 0;
    // The time bytes of the last stamp when it was a binary one.
    std::array<quint8, 8> lastBinary_{};
    bool lastBinaryValid_ = false;
};

}  // namespace tuvrak
