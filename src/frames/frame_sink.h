#pragma once

#include "telemetry/channels.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace tuvrak {

// A frame's channel values, each marked present or not: empty where its layout has no such field.
using ChannelValues = std::array<std::optional<double>, ChannelCount>;

// One telemetry frame as the session decoded it, for those that keep frames beyond the session's
// table: they take its values as decoded, never decode its bytes again.
struct DecodedFrame {
    QByteArrayView content;  // the frame's bytes after the KISS command byte, unescaped
    qint64 lengthValue;  // the frame length value that selected the layout (53, 27, 36, 51, >51)
    qint64 offset;  // byte offset of the frame's opening FEND within its stream (log file / session log)
    int record;  // the record it became in the session's table (from 1; a sink-only session's table
                 // holds one block's records)
    qint64 stampMs;  // the stream's latest stamp (text or binary) as UTC ms since 1970; -1 when none
    ChannelValues values;
    QByteArrayView message;  // its bytes; empty where the layout has none
};

// Receives every telemetry frame of a session, on the session's thread.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void streamStarted(const QString& logPath, bool live) = 0;  // a log, or a live source's session log
    virtual void frameDecoded(const DecodedFrame& frame) = 0;  // telemetry frames only
    // The stream's bytes that were no Tuvrak-1 frame, since it began: said when they have grown,
    // at the latest before streamEnded().
    virtual void strayBytesCounted(qint64 /*sinceStreamStart*/) { }
    virtual void streamEnded() = 0;  // flush what is batched
};

}  // namespace tuvrak
