#pragma once

#include "frames/frame_layouts.h"
#include "frames/kiss_assembler.h"

#include <QByteArrayView>

namespace tuvrak {

class RecordTable;
class StatusPanelState;

// Bytes to records: KISS frames assembled across pieces and given meaning by the frame layouts,
// appended to the table, the latest values kept in the panel state.
class FrameDecoder {
public:
    FrameDecoder(RecordTable& table, StatusPanelState& panel)
        : layouts_(table, panel)
    {
    }

    // Decodes bytes; stops after the frame for which stopAfter() returns true. Returns the number
    // of bytes consumed.
    template <typename StopAfter> qsizetype feed(QByteArrayView bytes, StopAfter&& stopAfter)
    {
        return assembler_.feed(bytes, [&](const KissFrame& frame) {
            if (layouts_.handleFrame(frame))
                knownFrameBytes_ += frame.receivedLength;
            return !stopAfter();
        });
    }
    qsizetype feed(QByteArrayView bytes)
    {
        return feed(bytes, [] { return false; });
    }

    // The stream broke off: a frame in progress is discarded (its bytes are stray) and the escape
    // state cleared.
    void breakOff() { assembler_.reset(); }
    // A new log begins: fresh escape state, no stamp yet and no stray bytes.
    void startStream()
    {
        assembler_.startStream();
        layouts_.forgetStamp();
        knownFrameBytes_ = 0;
    }
    // Bytes of the stream so far that were neither framing (FEND) nor inside a telemetry or stamp
    // frame: noise before and between frames, frames of no layout or of another command, frames
    // cut off. A frame still open is not counted until it closes or is cut off.
    qint64 strayBytes() const { return assembler_.settledBytes() - assembler_.fendCount() - knownFrameBytes_; }
    // The table was emptied in the middle of a stream: the last stamp is stored in it again.
    void tableEmptied() { layouts_.tableEmptied(); }
    // Every telemetry frame is also reported to sink (not owned); nullptr for none.
    void setSink(FrameSink* sink) { layouts_.setSink(sink); }

private:
    KissAssembler assembler_;
    FrameLayouts layouts_;
    qint64 knownFrameBytes_ = 0;  // received bytes of the stream's telemetry and stamp frames
};

// Decodes a whole buffer as one log.
inline void decodeBytes(QByteArrayView bytes, RecordTable& table, StatusPanelState& panel)
{
    FrameDecoder(table, panel).feed(bytes);
}

}  // namespace tuvrak
