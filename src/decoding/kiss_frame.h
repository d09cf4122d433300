#pragma once

#include <QtGlobal>

#include <array>

namespace tuvrak {

inline constexpr quint8 FEND = 0xC0;
inline constexpr quint8 FESC = 0xDB;
inline constexpr quint8 TFEND = 0xDC;
inline constexpr quint8 TFESC = 0xDD;

inline constexpr int FrameBufferSize = 512;

// One assembled frame. Positions count from 1 (position 1 is the KISS command byte); the content
// is positions 1 to frameLength - 1 and position frameLength holds the closing FEND's 0xC0.
// Positions beyond FrameBufferSize are not stored, while frameLength keeps counting.
struct KissFrame {
    std::array<quint8, FrameBufferSize + 1> frameBuffer{};  // index 0 unused
    qint64 frameLength = 0;

    quint8 at(int position) const { return frameBuffer[static_cast<size_t>(position)]; }
    // Number of content positions that are actually stored.
    int storedContentLength() const
    {
        return static_cast<int>(qMin<qint64>(frameLength - 1, FrameBufferSize));
    }
};

}  // namespace tuvrak
