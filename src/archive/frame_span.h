/*
 * Gathers a frame count, the earliest and latest times, and each channel's least and greatest
 * value, either one frame at a time through add or by folding in another span through merge.
 */
#pragma once

#include "archive/archived_frame.h"

#include <algorithm>
#include <limits>

namespace tuvrak {

// Frames counted over a time span with the least and greatest value of each channel: a pass, a
// pre-aggregated bucket.
struct FrameSpan {
    qint64 frames = 0;
    // Both bounds start at the opposite extremes, so the first add or merge sets them; an empty
    // span keeps firstMs above lastMs.
    qint64 firstMs = std::numeric_limits<qint64>::max();
    qint64 lastMs = std::numeric_limits<qint64>::min();
    ChannelValues min, max;

    void add(qint64 timeMs, const ChannelValues& values)
    {
        ++frames;
        firstMs = std::min(firstMs, timeMs);
        lastMs = std::max(lastMs, timeMs);
        for (size_t c = 0; c < values.size(); ++c) {
            // A channel without a value leaves that channel's minimum and maximum as they were.
            if (!values[c])
                continue;
            if (!min[c] || *values[c] < *min[c])
                min[c] = values[c];
            if (!max[c] || *values[c] > *max[c])
                max[c] = values[c];
        }
    }
    void merge(const FrameSpan& other)
    {
        frames += other.frames;
        firstMs = std::min(firstMs, other.firstMs);
        lastMs = std::max(lastMs, other.lastMs);
        for (size_t c = 0; c < min.size(); ++c) {
            if (other.min[c] && (!min[c] || *other.min[c] < *min[c]))
                min[c] = other.min[c];
            if (other.max[c] && (!max[c] || *other.max[c] > *max[c]))
                max[c] = other.max[c];
        }
    }
};

}  // namespace tuvrak
