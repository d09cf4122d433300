/*
 * Tests stampTimeMs, which reads a date and time written before "UTC" in a stamp text and returns
 * milliseconds since the Unix epoch, or -1 when the UTC mark, a four-digit year, a valid month or
 * any date at all is missing.
 */
#include "frames/stamp_time.h"

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
struct StampCase {
    const char* text;
    qint64 ms;
};

class StampTimeCases : public ::testing::TestWithParam<StampCase> { };

TEST_P(StampTimeCases, ReadsTheTimeBeforeUtc)
{
    EXPECT_EQ(stampTimeMs(QByteArrayView(GetParam().text)), GetParam().ms) << GetParam().text;
}

// A fraction is read as decimal seconds, so ".5" gives 500 ms; leading text such as "RX" is
// skipped, and a T may join date and time with no space before UTC.
INSTANTIATE_TEST_SUITE_P(Stamps, StampTimeCases,
                         ::testing::Values(StampCase{"\t2015-08-19 09:20:00.123 UTC", 1439976000123},
                                           StampCase{"\tRX 2015-08-19 09:20:00 UTC", 1439976000000},
                                           StampCase{"2015-08-19T09:20:00.5UTC", 1439976000500},
                                           StampCase{"\t2000-02-29 23:59:59.999 UTC", 951868799999},
                                           StampCase{"\t1970-01-01 00:00:00.000 UTC", 0},
                                           StampCase{"\t2015-08-19 09:20:00.123", -1},
                                           StampCase{"\t2015-13-19 09:20:00 UTC", -1},
                                           StampCase{"\t15-08-19 09:20:00 UTC", -1}, StampCase{"UTC", -1},
                                           StampCase{"\tnoon UTC", -1}));
}  // namespace
