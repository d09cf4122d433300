#include "telemetry/record_table.h"

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
// Enough records to fill several of the table's storage chunks and part of one more, past the first
// chunks made ready on another thread.
constexpr int ManyRecords = 40000;

void fill(RecordTable& table, int count, double offset)
{
    const StampId stamp = table.addStamp(QByteArrayView("\t2015-08-19 09:20:00 UTC"));
    for (int n = 1; n <= count; ++n) {
        TelemetryRecord& record = table.append(n % 2 ? stamp : 0);
        record.channelValue[VoltageChannel] = n + offset;
        if (n == count) {
            record.message[0] = 'Z';
            record.messageLength = 1;
        }
    }
}

TEST(RecordTable, GrowsWithTheLoadAndKeepsEveryRecord)
{
    RecordTable table;
    fill(table, ManyRecords, 0.5);
    ASSERT_EQ(table.recordCount(), ManyRecords);
    for (int n = 1; n <= ManyRecords; ++n)
        ASSERT_EQ(table.value(n, VoltageChannel), n + 0.5) << "record " << n;
    EXPECT_EQ(table.stampText(1), QStringLiteral("\t2015-08-19 09:20:00 UTC"));
    EXPECT_EQ(table.stampBytes(1).data(), table.stampBytes(ManyRecords - 1).data());
    EXPECT_EQ(table.stampText(2), QString());
    EXPECT_EQ(table.messageText(ManyRecords), QStringLiteral("Z"));
    EXPECT_LT(table.memoryUsage(), qsizetype(ManyRecords) * 100);
}

TEST(RecordTable, ResetStartsANewLoadWithEmptyRecords)
{
    RecordTable table;
    fill(table, ManyRecords, 0.5);
    table.reset();
    EXPECT_EQ(table.recordCount(), 0);
    const TelemetryRecord& record = table.append(0);
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(record.channelValue, (std::array<double, ChannelCount>{}));
    EXPECT_EQ(table.messageText(1), QString());
    EXPECT_EQ(table.stampText(1), QString());

    // A larger load than the last fills the kept chunks, then new ones.
    table.reset();
    fill(table, 2 * ManyRecords, 0.25);
    for (int n = 1; n <= 2 * ManyRecords; ++n)
        ASSERT_EQ(table.value(n, VoltageChannel), n + 0.25) << "record " << n;
    EXPECT_EQ(table.messageText(2 * ManyRecords - 1), QString());
}
}  // namespace
