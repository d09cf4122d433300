#pragma once

#include "chart/chart_series.h"

namespace tuvrak {

// The chart rows of one channel kept up with a record table that grows while it is charted: each
// update reads only the records added since the one before, so neither a finished file nor a
// reception's updates pass over all records in one event-loop turn. Another channel, or a table
// that became shorter (a new load, a followed log read again), starts the rows again.
class FollowedSeries {
public:
    // The rows of channel for every record the table holds now.
    const ChartSeries& update(const RecordTable& table, int channel);
    // Forgets the rows, as for a new load.
    void clear();
    int channel() const { return channel_; }

private:
    ChartSeries rows_;
    int channel_ = -1;
    int end_ = 0;  // the last record read
};

}  // namespace tuvrak
