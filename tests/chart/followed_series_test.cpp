#include "chart/followed_series.h"

#include "telemetry/channels.h"
#include "telemetry/record_table.h"

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
void append(RecordTable& table, StampId stamp, double voltage, double counter)
{
    TelemetryRecord& record = table.append(stamp);
    record.channelValue[VoltageChannel] = voltage;
    record.channelValue[CounterChannel] = counter;
}

void expectSameRows(const ChartSeries& followed, const ChartSeries& built)
{
    EXPECT_EQ(followed.values, built.values);
    EXPECT_EQ(followed.records, built.records);
    EXPECT_EQ(followed.labels.toList(), built.labels.toList());
}

TEST(FollowedSeries, KeepsUpWithTheTableAndStartsAgainForAnotherChannelOrAShorterTable)
{
    RecordTable table;
    const StampId stamp = table.addStamp("\t2015-08-19 10:40:00 UTC");
    FollowedSeries rows;
    for (int n = 1; n <= 5; ++n) {
        append(table, stamp, n % 2 ? 4.0 + n : 0.0, n);
        expectSameRows(rows.update(table, VoltageChannel), buildChannelSeries(table, VoltageChannel));
    }
    // The user picks another channel while records come.
    expectSameRows(rows.update(table, CounterChannel), buildChannelSeries(table, CounterChannel));
    EXPECT_EQ(rows.channel(), CounterChannel);

    // A followed log read again from its start: the table was emptied and grows anew.
    table.reset();
    const StampId again = table.addStamp("\t2015-08-19 11:00:00 UTC");
    append(table, again, 3.5, 7);
    expectSameRows(rows.update(table, CounterChannel), buildChannelSeries(table, CounterChannel));

    // A new load of as many records again: clear() forgets the rows it cannot tell apart.
    rows.clear();
    table.reset();
    append(table, table.addStamp("\t2015-08-19 12:00:00 UTC"), 3.0, 9);
    expectSameRows(rows.update(table, CounterChannel), buildChannelSeries(table, CounterChannel));
}
}  // namespace
