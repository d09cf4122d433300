#pragma once

#include "telemetry/channels.h"

#include <QtGlobal>

#include <array>

namespace tuvrak {

// Index into the record table's stamp store; 0 is the empty stamp.
using StampId = quint32;

// The longest message a layout carries (the long layout's 19 characters).
inline constexpr int MaxMessageLength = 19;

// One decoded telemetry frame. Kept small: the message stays as raw bytes in place and the stamp
// text lives once in the table's stamp store, so a million records fit in well under 100 MB.
struct TelemetryRecord {
    std::array<double, ChannelCount> channelValue{};
    StampId stamp = 0;
    quint8 messageLength = 0;
    std::array<quint8, MaxMessageLength> message{};
};

}  // namespace tuvrak
