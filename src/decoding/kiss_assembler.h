#pragma once

#include "decoding/kiss_frame.h"

#include <QByteArrayView>

namespace tuvrak {

// Assembles KISS frames from a byte stream as the KISS standard decodes it: every FEND ends the
// frame in progress and opens the next, consecutive FENDs make no frame, bytes before the first
// FEND are discarded, and a frame that the stream never closes is never handed out.
class KissAssembler {
public:
    // Feeds bytes and calls onFrame(const KissFrame&) for every completed frame. onFrame returns
    // false to stop; the result is the number of bytes consumed.
    template <typename OnFrame>
    qsizetype feed(QByteArrayView bytes, OnFrame&& onFrame);

    const KissFrame& frame() const { return frame_; }

    // Forgets a frame in progress and an armed escape: bytes up to the next FEND are discarded,
    // as at the start of a stream.
    void reset()
    {
        frame_.frameLength = 0;
        inFrame_ = false;
        escaped_ = false;
    }

private:
    KissFrame frame_;
    bool inFrame_ = false;
    bool escaped_ = false;
};

template <typename OnFrame>
qsizetype KissAssembler::feed(QByteArrayView bytes, OnFrame&& onFrame)
{
    const auto* data = reinterpret_cast<const quint8*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        quint8 b = data[i];
        if (b == FEND) {
            const bool complete = inFrame_ && frame_.frameLength > 0;
            inFrame_ = true;
            escaped_ = false;
            if (complete) {
                const qint64 closing = ++frame_.frameLength;
                if (closing <= FrameBufferSize)
                    frame_.frameBuffer[static_cast<size_t>(closing)] = FEND;
                const bool goOn = onFrame(static_cast<const KissFrame&>(frame_));
                frame_.frameLength = 0;
                if (!goOn)
                    return i + 1;
            }
            continue;
        }
        if (!inFrame_)
            continue;
        if (escaped_) {
            // An unknown escape keeps its byte as data; the FESC itself takes no position.
            escaped_ = false;
            if (b == TFEND)
                b = FEND;
            else if (b == TFESC)
                b = FESC;
        } else if (b == FESC) {
            escaped_ = true;
            continue;
        }
        const qint64 position = ++frame_.frameLength;
        if (position <= FrameBufferSize)
            frame_.frameBuffer[static_cast<size_t>(position)] = b;
    }
    return size;
}

}  // namespace tuvrak
