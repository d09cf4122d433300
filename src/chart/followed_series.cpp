/*
 * Appends only records past end_ to one channel's rows, restarting for another channel or a
 * shorter table.
 */
#include "chart/followed_series.h"

#include "telemetry/record_table.h"

namespace tuvrak {

const ChartSeries& FollowedSeries::update(const RecordTable& table, int channel)
{
    if (channel != channel_ || table.recordCount() < end_) {
        clear();
        channel_ = channel;
    }
    // After clear(), end_ is 0, so reading starts at record 1.
    extendChannelSeries(rows_, table, channel, end_ + 1);
    end_ = table.recordCount();
    return rows_;
}

void FollowedSeries::clear()
{
    rows_ = {};
    end_ = 0;
}

}  // namespace tuvrak
