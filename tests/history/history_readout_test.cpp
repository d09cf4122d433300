#include "history/history_readout.h"

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
constexpr qint64 T0 = 1439976000000;  // 2015-08-19 09:20:00 UTC

TEST(HistoryReadout, NamesTimeValueAndStationsOrAFullColumnsRange)
{
    const ValueText german(QLocale(QLocale::German, QLocale::Germany));
    ArchiveSample sample{T0 + 5'123, {}, {}, {QStringLiteral("north"), QStringLiteral("south")}};
    sample.values[TemperatureChannel] = -3.456;
    EXPECT_EQ(historyReadout(sample, TemperatureChannel, german),
              QStringLiteral("19.08.2015 09:20:05.123 UTC   OBC temperature -3,46 C   north, south"));
    // A field the frame's layout lacks: time and stations only.
    EXPECT_EQ(historyReadout(sample, CounterChannel, german), QStringLiteral("19.08.2015 09:20:05.123 UTC   north, south"));
    EXPECT_EQ(columnReadout(T0, T0 + 3'600'000, 42, 47, 3120, CounterChannel, german),
              QStringLiteral("19.08.2015 09:20:00 - 19.08.2015 10:20:00 UTC   cmd counter 42 - 47   3120 frames"));
    EXPECT_EQ(durationText(462'000), QStringLiteral("7:42"));
    EXPECT_EQ(durationText(3'723'000), QStringLiteral("1:02:03"));
}

}  // namespace
