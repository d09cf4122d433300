#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace tuvrak {

inline constexpr quint8 FEND = 0xC0;
inline constexpr quint8 FESC = 0xDB;
inline constexpr quint8 TFEND = 0xDC;
inline constexpr quint8 TFESC = 0xDD;

// The KISS command bytes this program reads: a data frame of port 0 (telemetry) and a
// ground station's time stamp of the frame after it.
inline constexpr quint8 TelemetryCommand = 0;
inline constexpr quint8 StampCommand = 9;

inline constexpr int FrameBufferSize = 512;

// One assembled frame, valid only while it is being handled: it points either into the bytes fed
// (a frame without escapes that arrived in one piece) or into the assembler's own buffer.
// Positions count from 1 (position 1 is the KISS command byte); the content is positions 1 to
// frameLength - 1 and position frameLength holds the closing FEND's 0xC0. Only the first
// FrameBufferSize positions may be read, while frameLength keeps counting.
struct KissFrame {
    const quint8* positions = nullptr;  // position 1
    qint64 frameLength = 0;
    qint64 offset = 0;  // of the frame's opening FEND in its stream
    qint64 receivedLength = 0;  // bytes between its two FENDs as they came, escapes included

    quint8 at(int position) const { return positions[position - 1]; }
    // Number of content positions that can be read.
    int storedContentLength() const { return static_cast<int>(qMin<qint64>(frameLength - 1, FrameBufferSize)); }
    // length positions from first on, all within the readable ones.
    QByteArrayView bytes(int first, int length) const { return QByteArrayView(positions + first - 1, length); }
};

}  // namespace tuvrak
