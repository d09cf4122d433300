#pragma once

#include "decoding/kiss_frame.h"

#include <QString>

#include <functional>

namespace tuvrak {

struct ReadOutcome {
    bool ok = true;        // false when the file could not be opened or read
    bool stopped = false;  // the between-frames step asked to stop
    QString error;         // the reason, when not ok
    qint64 bytesRead = 0;
};

using FrameHandler = std::function<void(const KissFrame&)>;
// Called after every frame and after every block read; returns false to stop reading.
using BetweenFramesStep = std::function<bool(qint64 bytesRead, qint64 fileSize)>;

// Reads the KISS log at path to its end (buffered) and hands every complete frame to handleFrame.
ReadOutcome readLogFile(const QString& path, const FrameHandler& handleFrame,
                        const BetweenFramesStep& betweenFrames);

}  // namespace tuvrak
