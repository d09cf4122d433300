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
            layouts_.handleFrame(frame);
            return !stopAfter();
        });
    }
    qsizetype feed(QByteArrayView bytes)
    {
        return feed(bytes, [] { return false; });
    }

    // The stream broke off: a frame in progress is discarded and the escape state cleared.
    void breakOff() { assembler_.reset(); }
    // A new log begins: fresh escape state and no stamp yet.
    void startStream()
    {
        assembler_.startStream();
        layouts_.forgetStamp();
    }
    // The table was emptied in the middle of a stream: the last stamp is stored in it again.
    void tableEmptied() { layouts_.tableEmptied(); }
    // Every telemetry frame is also reported to sink (not owned); nullptr for none.
    void setSink(FrameSink* sink) { layouts_.setSink(sink); }

private:
    KissAssembler assembler_;
    FrameLayouts layouts_;
};

// Decodes a whole buffer as one log.
inline void decodeBytes(QByteArrayView bytes, RecordTable& table, StatusPanelState& panel)
{
    FrameDecoder(table, panel).feed(bytes);
}

}  // namespace tuvrak
