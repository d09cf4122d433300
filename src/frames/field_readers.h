#pragma once

#include "frames/kiss_frame.h"

#include <QtGlobal>

#include <array>

namespace tuvrak {

// Accumulates scratch[start..end] little-endian in double precision; with isUnsigned false the
// byte at end carries the sign. Positions count from 1 (scratch[0] is unused).
inline double bytesToNumber(const quint8* scratch, int start, int end, bool isUnsigned)
{
    double value = scratch[start];
    double weight = 1.0;
    for (int i = start + 1; i <= end; ++i) {
        weight *= 256.0;
        const int byte = scratch[i];
        const bool negative = i == end && !isUnsigned && (byte & 0x80);
        value += (negative ? byte - 256 : byte) * weight;
    }
    return value;
}

namespace fieldreaders {
// Copies k field bytes reversed into scratch positions 1..k, so the field's last byte is position 1.
template <int k> std::array<quint8, k + 1> reversedField(const KissFrame& frame, int p)
{
    std::array<quint8, k + 1> scratch{};
    for (int i = 0; i < k; ++i)
        scratch[static_cast<size_t>(k - i)] = frame.at(p + i);
    return scratch;
}
}  // namespace fieldreaders

// Big-endian field readers at frame position p (the field's first byte). Inline: every telemetry
// frame reads up to four fields.
inline quint32 readUInt32BE(const KissFrame& frame, int p)
{
    const auto scratch = fieldreaders::reversedField<4>(frame, p);
    return static_cast<quint32>(bytesToNumber(scratch.data(), 1, 4, true));
}

inline int readUInt16BE(const KissFrame& frame, int p)
{
    const auto scratch = fieldreaders::reversedField<2>(frame, p);
    return static_cast<int>(bytesToNumber(scratch.data(), 1, 2, true));
}

inline qint16 readInt16BE(const KissFrame& frame, int p)
{
    const auto scratch = fieldreaders::reversedField<2>(frame, p);
    return static_cast<qint16>(bytesToNumber(scratch.data(), 1, 2, false));
}

}  // namespace tuvrak
