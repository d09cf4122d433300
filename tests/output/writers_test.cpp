/*
 * Checks the CSV and TLM writers byte for byte. A fixture puts the same channel values into a
 * RecordTable and into a StatusPanelState, in an English and in a German locale, and compares the
 * buffer each writer fills with the expected text, including decimal separators and the date's
 * form. Further cases cover an empty table and empty boxes, and devices that refuse a write
 * partway, where FailingDevice's taken() holds what it accepted. Tables large enough to span
 * several blocks of CSV lines check the order of the lines, that no line is torn, and lines that
 * suddenly grow long.
 */
#include "failing_device.h"

#include "frames/status_panel_state.h"
#include "output/csv_writer.h"
#include "output/tlm_writer.h"
#include "telemetry/record_table.h"
#include "telemetry/value_text.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
// Each of the four columns is 17 characters plus ';', which makes 4 × 18 = 72 bytes before the
// CRLF; CsvIsByteExact checks that length.
const QByteArray header = "timestamp        ;Batt bus voltage ;OBC temperature  ;cmd counter      ;\r\n";

struct LocaleCase {
    QLocale locale;
    QByteArray records;  // the CSV lines after the header
    QByteArray tlmRows;  // the TLM file after its three heading lines
};

// On a failure gtest shows only the row's locale, not the long expected bytes.
void PrintTo(const LocaleCase& row, std::ostream* out)
{
    PrintTo(row.locale, out);
}

class WritersInLocale : public ::testing::TestWithParam<LocaleCase> {
protected:
    WritersInLocale()
        : texts(GetParam().locale)
        , panel(texts)
    {
        // The CSV gets one line per record. The panel keeps only the last value shown on each
        // channel, so the TLM rows show the second record, apart from the time that TlmIsByteExact
        // sets.
        add({1439976000, 7.41, -3.456, 7});
        add({0, 0.125, -0.001, 255});  // an exact tie rounds away from zero; a tiny negative keeps its sign
    }

    void add(const std::array<double, ChannelCount>& values)
    {
        // append(0) gives a new record whose values are set in place. The same values go to the
        // panel, so both writers work from one set of numbers.
        table.append(0).channelValue = values;
        for (int channel = 0; channel < ChannelCount; ++channel)
            panel.showValue(channel, values[static_cast<size_t>(channel)]);
    }

    // Runs one writer on a fresh in-memory buffer. A false from the writer is reported, but the
    // bytes written so far are still returned so that they can be compared.
    QByteArray written(const std::function<bool(QIODevice&)>& write)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(write(buffer));
        return buffer.data();
    }

    ValueText texts;
    StatusPanelState panel;
    RecordTable table;
};

TEST_P(WritersInLocale, CsvIsByteExact)
{
    EXPECT_EQ(header.size(), 72 + 2);
    EXPECT_EQ(written([&](QIODevice& out) { return writeCsv(out, table, texts); }), header + GetParam().records);
}

TEST_P(WritersInLocale, TlmIsByteExact)
{
    // The locale decides the date's form: 8/19/2015 9:20:00 AM in English against 19.08.2015
    // 09:20:00 in German.
    panel.showValue(TimeChannel, 1439976000);  // a date text longer than its column
    QStringList values;
    for (int channel = 0; channel < ChannelCount; ++channel)
        values.append(panel.valueText(channel));
    // Three heading lines, each ending in CRLF: the title, 55 '=' characters, and an empty line.
    const QByteArray expected =
        "Tuvrak-1 Telemetry Decoder\r\n" + QByteArray(55, '=') + "\r\n\r\n" + GetParam().tlmRows;
    EXPECT_EQ(written([&](QIODevice& out) { return writeTlm(out, values); }), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, WritersInLocale,
    ::testing::Values(LocaleCase{QLocale(QLocale::English, QLocale::UnitedStates),
                                 "1439976000.00;7.41;-3.46;7.00;\r\n"
                                 "0.00;0.13;-0.00;255.00;\r\n",
                                 "timestamp                       8/19/2015 9:20:00 AM          \r\n"
                                 "Batt bus voltage                0.13      V         \r\n"
                                 "OBC temperature                 -0.00     C         \r\n"
                                 "cmd counter                     255                 \r\n"},
                      LocaleCase{QLocale(QLocale::German, QLocale::Germany),
                                 "1439976000,00;7,41;-3,46;7,00;\r\n"
                                 "0,00;0,13;-0,00;255,00;\r\n",
                                 "timestamp                       19.08.2015 09:20:00          \r\n"
                                 "Batt bus voltage                0,13      V         \r\n"
                                 "OBC temperature                 -0,00     C         \r\n"
                                 "cmd counter                     255                 \r\n"}));

TEST(Writers, EmptyLoadAndEmptyBoxes)
{
    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    // A default ValueText with an empty table gives the header line and nothing more.
    ASSERT_TRUE(writeCsv(csv, RecordTable(), ValueText()));
    EXPECT_EQ(csv.data(), header);

    QBuffer tlm;
    tlm.open(QIODevice::WriteOnly);
    // Four empty values still give one padded row per channel; the last row is the channel's name
    // followed only by padding.
    ASSERT_TRUE(writeTlm(tlm, {QString(), QString(), QString(), QString()}));
    EXPECT_TRUE(tlm.data().endsWith("cmd counter                                         \r\n"));
}

TEST(Writers, ReportARefusedWrite)
{
    RecordTable table;
    // At 21 bytes per line ("1.00;2.00;3.00;4.00;" and CRLF in a decimal-point locale), 20000
    // records are far more than the 100000 bytes the device takes, so the write must fail partway.
    for (int n = 0; n < 20000; ++n)
        table.append(0).channelValue = {1.0, 2.0, 3.0, 4.0};
    FailingDevice csv(100000);
    EXPECT_FALSE(writeCsv(csv, table, ValueText()));
    // After the writer gives up, the reason for the refusal can still be read from the device.
    EXPECT_EQ(csv.errorString(), QStringLiteral("No space left on device"));
    FailingDevice tlm(10);
    // Ten bytes are fewer than the TLM heading, so even an empty list of values fails.
    EXPECT_FALSE(writeTlm(tlm, {}));
}

// Enough records for several blocks of lines, each record's line telling which it is.
class LongCsv : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        expected = header;
        // In the C locale line n reads n.00;n.50;-n.00;0.25, for example 3.00;3.50;-3.00;0.25, so
        // a misplaced or torn line shows which record it came from.
        for (int n = 1; n <= 500'000; ++n) {
            table.append(0).channelValue = {double(n), n + 0.5, -double(n), 0.25};
            const QByteArray whole = QByteArray::number(n);
            expected += whole + ".00;" + whole + ".50;-" + whole + ".00;0.25;\r\n";
        }
    }

    // Static and built once in SetUpTestSuite, so both tests of the suite share the half million
    // records and their expected text.
    static inline RecordTable table;
    static inline QByteArray expected;
    const ValueText texts{QLocale::c()};
};

TEST_F(LongCsv, LinesStayWholeAndInOrderAcrossBlocks)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeCsv(buffer, table, texts));
    EXPECT_EQ(buffer.data(), expected);
}

TEST_F(LongCsv, ARefusedWriteAnywhereIsReported)
{
    // In the header, in a block while the next is formatted, in the last bytes.
    for (const qint64 capacity : {qint64(10), qint64(6'000'000), qint64(expected.size() - 1)}) {
        FailingDevice csv(capacity);
        EXPECT_FALSE(writeCsv(csv, table, texts)) << capacity;
        EXPECT_EQ(csv.errorString(), QStringLiteral("No space left on device"));
        // What the device took must be exactly the front of the expected text, with no line
        // written twice, skipped or out of order before the refusal.
        EXPECT_EQ(csv.taken(), expected.left(capacity));
    }
}
}  // namespace

namespace {
// Lines far longer than usual, from the middle of a block on: the block's text grows and keeps
// the lines it already holds.
TEST(Writers, LongLinesInTheMiddleOfABlock)
{
    // In fixed form 1e30 has 31 digits before the point, many times longer than the four
    // characters of 1.00.
    const QByteArray hugeText = QLocale::c().toString(1e30, 'f', 2).toLatin1();
    RecordTable table;
    QByteArray expected = header;
    for (int n = 1; n <= 100'000; ++n) {
        // n % 50000 is above 20000 for records 20001 to 49999 and 70001 to 99999, so each run of
        // long lines begins well inside the stream and ends before record 50000 or 100000.
        const bool huge = n % 50'000 > 20'000;
        table.append(0).channelValue = {huge ? 1e30 : 1.0, huge ? -1e30 : -1.0, double(n), 0.0};
        const QByteArray text = huge ? hugeText : "1.00";
        expected += text + ";-" + text + ";" + QByteArray::number(n) + ".00;0.00;\r\n";
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeCsv(buffer, table, ValueText(QLocale::c())));
    EXPECT_EQ(buffer.data(), expected);
}
}  // namespace
