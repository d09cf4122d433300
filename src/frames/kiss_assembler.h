#pragma once

#include "frames/kiss_frame.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstring>

namespace tuvrak {

// Assembles KISS frames from a byte stream as the KISS standard decodes it: every FEND ends the
// frame in progress and opens the next, consecutive FENDs make no frame, bytes before the first
// FEND are discarded, and a frame that the stream never closes is never handed out.
// The bytes are scanned for FEND and FESC with memchr and moved in runs: a frame without escapes
// that arrives in one piece is handed out where it lies, any other is unescaped into a buffer.
// memcpy out of line: inlined where the run's bound (the buffer's 512 bytes) is known, it becomes a
// `rep movs` whose start-up costs more than copying the short runs between escapes.
void copyRun(quint8* to, const quint8* from, size_t count);

class KissAssembler {
public:
    // Feeds bytes and calls onFrame(const KissFrame&) for every completed frame. onFrame returns
    // false to stop; the result is the number of bytes consumed.
    template <typename OnFrame> qsizetype feed(QByteArrayView bytes, OnFrame&& onFrame);

    // Forgets a frame in progress and an armed escape: bytes up to the next FEND are discarded,
    // as at the start of a stream. The stream's byte count goes on.
    void reset()
    {
        length_ = 0;
        inFrame_ = false;
        escaped_ = false;
    }
    // A new stream: as reset(), and offsets count from its first byte again.
    void startStream()
    {
        reset();
        streamOffset_ = 0;
        fends_ = 0;
    }
    // Bytes of the stream fed so far, but for those of the frame still open, which may yet close.
    // After reset() those count too: that frame was cut off.
    qint64 settledBytes() const { return inFrame_ ? openingOffset_ + 1 : streamOffset_; }
    // FENDs of the stream so far: the framing.
    qint64 fendCount() const { return fends_; }

private:
    static const quint8* find(const quint8* from, const quint8* to, quint8 byte)
    {
        const void* hit = std::memchr(from, byte, static_cast<size_t>(to - from));
        return hit ? static_cast<const quint8*>(hit) : to;
    }
    void appendPlain(const quint8* from, qint64 count)
    {
        if (length_ < FrameBufferSize)
            copyRun(buffer_.data() + length_, from, static_cast<size_t>(std::min(count, FrameBufferSize - length_)));
        length_ += count;
    }
    // Appends bytes that hold no FEND, unescaping; an escape may be left open for the next bytes.
    void appendEscaped(const quint8* from, const quint8* to)
    {
        while (from != to) {
            if (escaped_) {
                // An unknown escape keeps its byte as data; the FESC itself takes no position.
                escaped_ = false;
                const quint8 b = *from == TFEND ? FEND : *from == TFESC ? FESC : *from;
                if (length_ < FrameBufferSize)
                    buffer_[static_cast<size_t>(length_)] = b;
                ++length_;
                ++from;
            }
            const quint8* const fesc = find(from, to, FESC);
            appendPlain(from, fesc - from);
            if (fesc == to)
                return;
            escaped_ = true;
            from = fesc + 1;
        }
    }
    KissFrame takeBufferedFrame(qint64 offset, qint64 closingOffset)
    {
        const qint64 frameLength = length_ + 1;
        if (frameLength <= FrameBufferSize)
            buffer_[static_cast<size_t>(frameLength - 1)] = FEND;
        length_ = 0;
        return {buffer_.data(), frameLength, offset, closingOffset - offset - 1};
    }

    std::array<quint8, FrameBufferSize> buffer_;  // positions 1 to FrameBufferSize of the frame in progress
    qint64 length_ = 0;  // positions received, stored or not
    bool inFrame_ = false;
    bool escaped_ = false;
    qint64 streamOffset_ = 0;  // bytes of the stream fed before the current feed
    qint64 openingOffset_ = 0;  // stream offset of the last FEND seen: the frame in progress opened there
    qint64 fends_ = 0;
};

template <typename OnFrame> qsizetype KissAssembler::feed(QByteArrayView bytes, OnFrame&& onFrame)
{
    if (bytes.isEmpty())
        return 0;  // its data may be null, which memchr and memcpy must not see
    const auto* const begin = reinterpret_cast<const quint8*>(bytes.data());
    const auto* const end = begin + bytes.size();
    const qint64 base = streamOffset_;
    const auto consumed = [&](const quint8* upTo) {
        streamOffset_ = base + (upTo - begin);
        return upTo - begin;
    };
    const quint8* next = begin;
    if (!inFrame_) {
        next = find(next, end, FEND);
        if (next == end)
            return consumed(end);
        openingOffset_ = base + (next - begin);
        ++fends_;
        ++next;
        inFrame_ = true;
    }
    for (;;) {
        const quint8* const fend = find(next, end, FEND);
        const quint8* run = next;
        if (length_ == 0 && !escaped_) {
            const quint8* const fesc = find(run, fend, FESC);
            if (fesc == fend && fend != end) {
                next = fend + 1;
                ++fends_;
                const qint64 opening = openingOffset_;
                openingOffset_ = base + (fend - begin);
                if (fend != run && !onFrame(KissFrame{run, fend - run + 1, opening, fend - run}))
                    return consumed(next);
                continue;
            }
            appendPlain(run, fesc - run);
            run = fesc;
        }
        appendEscaped(run, fend);
        if (fend == end)
            return consumed(end);
        next = fend + 1;
        ++fends_;
        escaped_ = false;
        const qint64 opening = openingOffset_;
        openingOffset_ = base + (fend - begin);
        if (length_ > 0 && !onFrame(takeBufferedFrame(opening, openingOffset_)))
            return consumed(next);
    }
}

}  // namespace tuvrak
