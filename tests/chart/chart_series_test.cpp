/*
 * Tests how a chart series is built from the record table for one channel. Each nonzero value
 * becomes a row holding the value, its 1-based record number and a five-character time label cut
 * from the record's stamp. Records whose channel holds 0 leave gaps, and the rows after them keep
 * their own record numbers. Labels are stored as runs of equal neighbouring text. The chart thins
 * them with rowsWithNewText and sizes them from the longest label and the set of bytes used.
 * Extending a series piece by piece must give the same rows and runs as building it at once.
 */
#include "chart/chart_series.h"

#include "frames/frame_decoder.h"
#include "frames/status_panel_state.h"
#include "log_builder.h"
#include "telemetry/record_table.h"

#include <gtest/gtest.h>

#include <array>

#include <string_view>
#include <utility>
#include <vector>

using namespace tuvrak;

using namespace logbuilder;

namespace {
// Decodes real frames, so the series sees the channels each layout leaves at 0.
class DecodedSeries : public ::testing::Test {
protected:
    // The panel formats values with the C locale, so decoded text does not depend on the system
    // locale.
    DecodedSeries()
        : panel(ValueText(QLocale::c()))
    {
    }

    // Each call runs the bytes through the decoder, which appends records to table and updates
    // panel.
    void decode(const QByteArray& bytes) { decodeBytes(bytes, table, panel); }

    // A 27-byte content with only the raw voltage word at offset 24. Decoded, it sets the voltage
    // channel and leaves time, temperature and counter at 0.
    static QByteArray voltageOnlyFrame(quint16 raw)
    {
        QByteArray c = telemetryContent(27);
        putUInt16(c, 24, raw);
        return kissFrame(c);
    }

    // A 36-byte content with the seconds at offset 22, fixed words at 27 and 30, and the counter
    // byte at 32.
    static QByteArray fullFrame(quint32 seconds, quint8 counter)
    {
        QByteArray c = telemetryContent(36);
        putUInt32(c, 22, seconds);
        putUInt16(c, 27, 1300);
        putUInt16(c, 30, 1700);
        c[32] = char(counter);
        return kissFrame(c);
    }

    RecordTable table;
    StatusPanelState panel;
};

TEST_F(DecodedSeries, VoltageOnlyRecordsAppearInTheVoltageChartAlone)
{
    decode(kissFrame(stampContent("2015-08-19 10:40:00 UTC")) + voltageOnlyFrame(1200) + voltageOnlyFrame(1300));
    // The stamp frame adds no record of its own, so three frames give two records, numbered 1 and
    // 2.
    ASSERT_EQ(table.recordCount(), 2);

    // Both rows take their label from the stamp decoded before them, and their values are
    // calibrated, not raw.
    const ChartSeries voltage = buildChannelSeries(table, VoltageChannel);
    EXPECT_EQ(voltage.values, (std::vector<double>{VoltageCalibration(1200), VoltageCalibration(1300)}));
    EXPECT_EQ(voltage.records, (std::vector<int>{1, 2}));
    EXPECT_EQ(voltage.labels.toList(), (QStringList{"10:40", "10:40"}));
    // A voltage-only layout leaves these channels at 0, and a 0 value gives no row, so each series
    // is empty.
    for (const int channel : {TimeChannel, TemperatureChannel, CounterChannel})
        EXPECT_EQ(buildChannelSeries(table, channel).rowCount(), 0) << "channel " << channel;
}

TEST_F(DecodedSeries, ZeroValuesLeaveGapsThatKeepTheirRecordNumbers)
{
    // The records are: 1 full with counter 5, 2 voltage-only, 3 full with counter 0, and 4 full
    // with counter 6. The second stamp frame comes just before record 3.
    decode(kissFrame(stampContent("2015-08-19 10:40:00 UTC")) + fullFrame(1439976000, 5) + voltageOnlyFrame(1200)
           + kissFrame(stampContent("2015-08-19 10:41:30 UTC")) + fullFrame(1439976090, 0) + fullFrame(1439976100, 6));

    const ChartSeries time = buildChannelSeries(table, TimeChannel);
    // The time channel shows the raw seconds since 1970, not a date.
    EXPECT_EQ(time.values, (std::vector<double>{1439976000, 1439976090, 1439976100}));
    // Record 2 has no time, so the row after record 1 is record 3, and from there row indices and
    // record numbers differ.
    EXPECT_EQ(time.records, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(time.labels.toList(), (QStringList{"10:40", "10:41", "10:41"}));

    const ChartSeries counter = buildChannelSeries(table, CounterChannel);
    // Counter 0 in record 3 is a gap as well, so only records 1 and 4 give counter rows.
    EXPECT_EQ(counter.values, (std::vector<double>{5, 6}));
    EXPECT_EQ(counter.records, (std::vector<int>{1, 4}));
}

TEST(ChartSeries, EmptyTableGivesNoRows)
{
    const ChartSeries series = buildChannelSeries(RecordTable(), VoltageChannel);
    EXPECT_EQ(series.rowCount(), 0);
    EXPECT_TRUE(series.records.empty());
    EXPECT_TRUE(series.labels.isEmpty());
}

// A stamp as stored and the label expected from it.
struct LabelCase {
    QByteArray stamp;
    QString label;
};

class RowLabel : public ::testing::TestWithParam<LabelCase> { };

TEST_P(RowLabel, IsFiveCharactersFromTheThirteenthOfTheTrimmedStamp)
{
    RecordTable table;
    // An empty case appends with stamp id 0 instead of adding a stamp, and expects an empty label.
    const StampId stamp = GetParam().stamp.isEmpty() ? 0 : table.addStamp(GetParam().stamp);
    // Any nonzero voltage will do; it only has to make the record a row.
    table.append(stamp).channelValue[VoltageChannel] = 4.0;
    const ChartSeries series = buildChannelSeries(table, VoltageChannel);
    ASSERT_EQ(series.rowCount(), 1);
    EXPECT_EQ(series.labels[0], GetParam().label);
}

// Trimming removes spaces at both ends only. In "\t2015-08-19 10:40:00 UTC" the label therefore
// starts at index 12, just past the date and its space, and an extra space after the tab shifts it
// by one. A stamp of 12 characters or fewer gives an empty label, and one ending early gives fewer
// than five.
INSTANTIATE_TEST_SUITE_P(Stamps, RowLabel,
                         ::testing::Values(LabelCase{"\t2015-08-19 10:40:00 UTC", "10:40"},
                                           // The leading character 9 is not a space: it stays and counts.
                                           LabelCase{"   \t2015-08-19 10:40:00 UTC   ", "10:40"},
                                           LabelCase{"\t 2015-08-19 10:40:00 UTC", " 10:4"},
                                           LabelCase{"\t2015-08-19 10:4", "10:4"},
                                           // Trailing spaces go before the cut, not after.
                                           LabelCase{"\t2015-08-19 10:4     ", "10:4"},
                                           LabelCase{"\t2015-08-19 1 : 0 UTC", "1 : 0"}, LabelCase{"\t2015-08-19", ""},
                                           LabelCase{"            ", ""}, LabelCase{"", ""},
                                           LabelCase{"\t2015-08-19 \x80\xE9:00", QString::fromUtf8("€é:00")}));

TEST(ChartSeries, EqualNeighbouringLabelsShareOneText)
{
    RecordTable table;
    const StampId first = table.addStamp("\t2015-08-19 10:40:00 UTC");
    const StampId second = table.addStamp("\t2015-08-19 10:40:30 UTC");
    const StampId third = table.addStamp("\t2015-08-19 10:41:00 UTC");
    // 10:40:00 and 10:40:30 cut to the same text, so rows 1 to 3 form one run. The fifth row has
    // that text again but follows 10:41, so it starts a third run.
    for (const StampId stamp : {first, first, second, third, first})
        table.append(stamp).channelValue[VoltageChannel] = 4.0;

    const ChartSeries series = buildChannelSeries(table, VoltageChannel);
    EXPECT_EQ(series.labels.toList(), (QStringList{"10:40", "10:40", "10:40", "10:41", "10:40"}));
    EXPECT_EQ(series.labels.runCount(), 3);
}

// Zoomed in, a minute covers many rows: its text is written once, at the first labelled row of it.
struct NewTextCase {
    std::vector<const char*> labels;  // one per row
    // Visited rows are first, first + step, and so on, below end. A row is listed when its text
    // differs from the last row visited, and the first row visited is listed even when its text is
    // empty.
    int first, step, end;
    std::vector<int> written;
};

class LabelText : public ::testing::TestWithParam<NewTextCase> { };

TEST_P(LabelText, IsWrittenWhereItDiffersFromTheLabelledRowBefore)
{
    RowLabels labels;
    std::string_view previous;
    for (const char* label : GetParam().labels) {
        // The first row always starts a run. After that an unchanged text only extends the run, as
        // the series builder does for equal neighbours.
        if (!labels.isEmpty() && previous == label)
            labels.appendRepeat();
        else
            labels.appendNew(label);
        previous = label;
    }
    EXPECT_EQ(labels.rowsWithNewText(GetParam().first, GetParam().step, GetParam().end), GetParam().written);
}

const std::vector<const char*> threeMinutes = {"09:23", "09:23", "09:23", "09:23", "09:23", "09:23", "09:24",
                                               "09:24", "09:24", "09:24", "09:24", "09:24", "09:25", "09:25"};

// With step 4 the rows visited are 0, 4, 8 and 12, holding 09:23, 09:23, 09:24 and 09:25, which
// gives 0, 8 and 12. In the step-2 case rows 0 and 2 lie in different runs but hold equal text, so
// row 2 is not written: the comparison is by text, not by run.
INSTANTIATE_TEST_SUITE_P(
    Rows, LabelText,
    ::testing::Values(NewTextCase{threeMinutes, 0, 1, 14, {0, 6, 12}}, NewTextCase{threeMinutes, 0, 2, 14, {0, 6, 12}},
                      NewTextCase{threeMinutes, 0, 4, 14, {0, 8, 12}},  // thinned: 09:24 first at row 8
                      NewTextCase{threeMinutes, 3, 1, 8, {3, 6}},  // panned: the first in view is written
                      NewTextCase{threeMinutes, 14, 1, 14, {}},
                      NewTextCase{{"10:40", "10:41", "10:40", "10:40"}, 0, 1, 4, {0, 1, 2}},
                      NewTextCase{{"10:40", "10:41", "10:40", "10:40"}, 0, 2, 4, {0}},  // equal texts of two runs
                      NewTextCase{{"", "", "10:40"}, 0, 1, 3, {0, 2}}));

// What the chart needs to bound every label's width: the longest label and the bytes in use.
TEST(ChartSeries, LabelsKnowTheirLongestAndTheirBytes)
{
    RowLabels labels;
    for (const QByteArrayView label : {QByteArrayView("10:40"), QByteArrayView("9"), QByteArrayView("\x80\xE9:00")})
        labels.appendNew(label);
    // The three labels have 5, 1 and 4 bytes. The repeat adds a row but no new text, so the
    // longest stays 5 and the byte set holds only those labels' bytes.
    labels.appendRepeat();
    EXPECT_EQ(labels.longestLabelBytes(), 5);
    // Indexed by byte value; an entry is true when that byte appears in some label.
    std::array<bool, 256> expected{};
    for (const int byte : {int('1'), int('0'), int(':'), int('4'), int('9'), 0x80, 0xE9})
        expected[static_cast<size_t>(byte)] = true;
    EXPECT_EQ(labels.bytesInUse(), expected);
}

TEST(ChartSeries, ExtendedInPiecesEqualsBuiltAtOnce)
{
    RecordTable table;
    const StampId first = table.addStamp("\t2015-08-19 10:40:00 UTC");
    const StampId second = table.addStamp("\t2015-08-19 10:40:30 UTC");
    const StampId third = table.addStamp("\t2015-08-19 10:41:00 UTC");
    // Records 2 and 5 hold 0, so they are gaps in both series.
    const StampId stamps[] = {first, first, second, third, third, first, second};
    const double values[] = {4.0, 0.0, 4.5, 3.5, 0.0, 4.0, 3.0};
    ChartSeries pieces;
    // Each pass appends one record and extends from its number n, the first record the series has
    // not yet seen.
    for (int n = 1; n <= 7; ++n) {
        table.append(stamps[n - 1]).channelValue[VoltageChannel] = values[n - 1];
        extendChannelSeries(pieces, table, VoltageChannel, n);
    }

    const ChartSeries whole = buildChannelSeries(table, VoltageChannel);
    EXPECT_EQ(pieces.values, whole.values);
    EXPECT_EQ(pieces.records, whole.records);
    EXPECT_EQ(pieces.labels.toList(), whole.labels.toList());
    EXPECT_EQ(pieces.labels.runCount(), whole.labels.runCount());
}

TEST(ChartSeries, FollowsATableGrownPastItsStorageChunks)
{
    // The table keeps records in chunks of a few thousand; the second piece starts inside one
    // and runs over the next boundary.
    constexpr int Records = 10000;
    RecordTable table;
    const StampId stamp = table.addStamp("\t2015-08-19 10:40:00 UTC");
    ChartSeries series;
    std::vector<double> expectedValues;
    std::vector<int> expectedRecords;
    for (const auto& [from, to] : {std::pair{1, 4000}, std::pair{4001, Records}}) {
        for (int n = from; n <= to; ++n) {
            // Every third record holds 0, so both pieces contain gaps that the expected rows skip.
            const double value = n % 3 == 0 ? 0.0 : n;
            table.append(stamp).channelValue[VoltageChannel] = value;
            if (value != 0) {
                expectedValues.push_back(value);
                expectedRecords.push_back(n);
            }
        }
        // from is the first record appended in this piece: 1, then 4001.
        extendChannelSeries(series, table, VoltageChannel, from);
    }

    EXPECT_EQ(series.values, expectedValues);
    EXPECT_EQ(series.records, expectedRecords);
    EXPECT_EQ(series.labels.size(), series.rowCount());
    // All records share one stamp, so the labels form a single run however many rows there are.
    EXPECT_EQ(series.labels.runCount(), 1);
}
}  // namespace
