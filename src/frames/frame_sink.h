#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace tuvrak {

// One telemetry frame as it was decoded, for those that keep frames beyond the session's table.
struct DecodedFrame {
    QByteArrayView content;  // the frame's bytes after the KISS command byte, unescaped
    qint64 lengthValue;      // the frame length value that selected the layout (53, 27, 36, 51, >51)
    qint64 offset;           // byte offset of the frame's opening FEND within its stream (log file / session log)
    int record;              // the record it became in the session's table (from 1; a sink-only session's table
                             // holds one block's records)
    qint64 stampMs;          // the stream's latest stamp (text or binary) as UTC ms since 1970; -1 when none
};

// Receives every telemetry frame of a session, on the session's thread.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void streamStarted(const QString& logPath, bool live) = 0;  // a log, or a live source's session log
    virtual void frameDecoded(const DecodedFrame& frame) = 0;           // telemetry frames only
    virtual void streamEnded() = 0;                                     // flush what is batched
};

}  // namespace tuvrak
