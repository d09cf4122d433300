#pragma once

#include "frames/frame_sink.h"
#include "telemetry/channels.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tuvrak {

// A telemetry frame as the archive keeps it: the bytes are the truth, the values derive from them.
struct ArchivedFrame {
    QByteArray bytes;  // after the KISS command byte, unescaped
    qint64 length = 0;  // the length value that selected the layout
    qint64 ident = 0;  // 64 bits of the bytes' hash
    qint64 timeMs = -1;  // reception time, UTC; -1 when unknown
    // Of a frame without the clock: how many equal frames with the same time came before it in
    // its stream (equal bytes after one stamp are repeats, not copies). 0 for the others.
    qint64 occurrence = 0;
    ChannelValues values;
    QByteArray message;  // its bytes (text by the byte-to-text rule); empty where the layout has none
};

// Layout 27 carries no clock of the satellite: equal bytes may be sent again later.
inline constexpr qint64 WithoutClockLength = 27;
inline bool hasSatelliteClock(qint64 length)
{
    return length != WithoutClockLength;
}

// The frame identity: 64 bits of a hash of the bytes (FNV-1a with a final mix; stable forever,
// since archives keep it). At 10,000,000 frames two different frames share one with odds of about 3e-6.
qint64 frameIdent(QByteArrayView bytes);

// Values and message of a telemetry frame's bytes (after the command byte) of the length value;
// false when they are no telemetry frame of any layout. The same reading a session does, for
// --rebuild and for frames that arrive as bytes.
bool decodeFrameValues(QByteArrayView bytes, qint64 length, ChannelValues& values, QByteArray& message);

// The frame that a KISS data frame of command 0 followed by data makes, archived exactly as a log
// holding it would be; nullopt when it is no telemetry frame of any layout.
std::optional<ArchivedFrame> archivedDataFrame(QByteArrayView data, qint64 timeMs);

}  // namespace tuvrak
