#pragma once

#include "frames/frame_sink.h"

#include <vector>

namespace tuvrak {

// Hands every call on to each of several sinks (not owned), in the order they were added.
class FrameSinks : public FrameSink {
public:
    void add(FrameSink* sink) { sinks_.push_back(sink); }
    bool isEmpty() const { return sinks_.empty(); }

    void streamStarted(const QString& logPath, bool live) override
    {
        for (FrameSink* sink : sinks_)
            sink->streamStarted(logPath, live);
    }
    void frameDecoded(const DecodedFrame& frame) override
    {
        for (FrameSink* sink : sinks_)
            sink->frameDecoded(frame);
    }
    void strayBytesCounted(qint64 sinceStreamStart) override
    {
        for (FrameSink* sink : sinks_)
            sink->strayBytesCounted(sinceStreamStart);
    }
    void streamEnded() override
    {
        for (FrameSink* sink : sinks_)
            sink->streamEnded();
    }

private:
    std::vector<FrameSink*> sinks_;
};

}  // namespace tuvrak
