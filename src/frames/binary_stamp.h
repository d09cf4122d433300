#pragma once

#include "frames/kiss_frame.h"

#include <array>
#include <optional>

namespace tuvrak {

// Some ground-station programs stamp each received frame with a command-9 frame whose content after
// the command byte is exactly 8 bytes: big-endian milliseconds since 1970-01-01 UTC.
inline constexpr int BinaryStampTextLength = 28;  // character 9 + "YYYY-MM-DD HH:MM:SS.mmm UTC"
inline constexpr qint64 BinaryStampFrameLength = 10;  // command byte + 8 time bytes, then the closing FEND

// The time of such a frame; nullopt when the frame is not of that form (other length, "UTC" among
// its bytes, or a time outside the years 1970 to 9999).
std::optional<qint64> binaryStampMs(const KissFrame& frame);

// The stamp text shown for that time; returns its length.
int binaryStampText(qint64 milliseconds, std::array<char, BinaryStampTextLength + 1>& text);

}  // namespace tuvrak
