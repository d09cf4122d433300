/*
 * Checks the one-line readout of a chart row: the record number with '#', then the trimmed stamp
 * if the lookup gives one, then the value with two decimals in the locale's form, all joined by
 * three spaces.
 */
#include "chart/chart_readout.h"

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
ChartSeries twoRows()
{
    ChartSeries series;
    series.values = {7.409, -0.5};
    series.records = {123, 4567};
    series.labels.appendNew("09:20");
    series.labels.appendRepeat();
    return series;
}

TEST(ChartReadout, NamesTheRecordItsStampAndItsValue)
{
    const ChartSeries series = twoRows();
    // Only record 123 has a stamp, and its surrounding tab and space must not reach the readout.
    const StampLookup stamps = [](int record) {
        return record == 123 ? QStringLiteral("\t2015-08-19 09:20:00.123 UTC ") : QString();
    };
    const ValueText english(QLocale(QLocale::English, QLocale::UnitedStates));
    const ValueText german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(chartReadout(series, 0, stamps, english), "#123   2015-08-19 09:20:00.123 UTC   7.41");
    EXPECT_EQ(chartReadout(series, 0, stamps, german), "#123   2015-08-19 09:20:00.123 UTC   7,41");
    // No stamp known: number and value alone.
    EXPECT_EQ(chartReadout(series, 1, stamps, english), "#4567   -0.50");
    // A default-constructed lookup drops the stamp, as an empty answer does.
    EXPECT_EQ(chartReadout(series, 0, StampLookup(), english), "#123   7.41");
}
}  // namespace
