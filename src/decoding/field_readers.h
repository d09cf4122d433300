#pragma once

#include "decoding/kiss_frame.h"

#include <QtGlobal>

namespace tuvrak {

// Accumulates scratch[start..end] little-endian in double precision; with isUnsigned false the
// byte at end carries the sign. Positions count from 1 (scratch[0] is unused).
double bytesToNumber(const quint8* scratch, int start, int end, bool isUnsigned);

// Big-endian field readers at frame position p (the field's first byte).
quint32 readUInt32BE(const KissFrame& frame, int p);
int readUInt16BE(const KissFrame& frame, int p);
qint16 readInt16BE(const KissFrame& frame, int p);

}  // namespace tuvrak
