/*
 * Feeds built KISS frames through a KissAssembler into FrameLayouts, then checks the records added
 * to a RecordTable and the texts set on a StatusPanelState. Field positions depend on the frame
 * length. The tests cover each length's positions, fields cut off by the closing FEND, and frames
 * that are not telemetry. They also check how text and binary stamps attach to the records after
 * them and share one stored copy.
 */
#include "frames/frame_layouts.h"
#include "frames/kiss_assembler.h"
#include "frames/status_panel_state.h"
#include "log_builder.h"
#include "telemetry/record_table.h"

#include <gtest/gtest.h>

using namespace tuvrak;

using namespace logbuilder;

namespace {
class LayoutFixture : public ::testing::Test {
protected:
    LayoutFixture()
        : panel(ValueText(QLocale(QLocale::English, QLocale::UnitedStates)))
        , layouts(table, panel)
    {
    }

    void decode(const QByteArray& bytes)
    {
        // Every frame goes to handleFrame, and the feed never stops early.
        assembler.feed(bytes, [&](const KissFrame& f) {
            layouts.handleFrame(f);
            return true;
        });
    }

    RecordTable table;
    StatusPanelState panel;
    FrameLayouts layouts;
    KissAssembler assembler;
};

// The worked values: raw 256 volts, FF FF and 06 48 for temperature, 55 D4 4A 40 for the time.
QByteArray frame53()
{
    QByteArray c = telemetryContent(53);
    putText(c, 25, "HELLO WORLD!!");
    putUInt32(c, 39, 0x55D44A40);
    putUInt16(c, 44, 0x0100);
    putUInt16(c, 47, 0xFFFF);
    // c[49] is position 50, the counter in the length-53 row below: positions count from 1 while
    // content indexes from 0.
    c[49] = char(7);
    return kissFrame(c);
}

TEST_F(LayoutFixture, Layout53DecodesWorkedValues)
{
    decode(frame53());
    ASSERT_EQ(table.recordCount(), 1);
    const auto& v = table.record(1).channelValue;
    // 0x55D44A40 = 1439976000, a whole number the double holds exactly.
    EXPECT_EQ(v[TimeChannel], 1439976000.0);
    EXPECT_DOUBLE_EQ(v[VoltageChannel], VoltageCalibration(256));
    EXPECT_DOUBLE_EQ(v[TemperatureChannel], TemperatureCalibration(-1));
    EXPECT_EQ(v[CounterChannel], 7.0);
    EXPECT_EQ(table.messageText(1), QStringLiteral("HELLO WORLD!!"));
    EXPECT_EQ(table.stampText(1), QString());
    EXPECT_EQ(panel.valueText(VoltageChannel), QStringLiteral("0.77"));
    EXPECT_EQ(panel.valueText(TemperatureChannel), QStringLiteral("-277.92"));
    EXPECT_EQ(panel.valueText(CounterChannel), QStringLiteral("7"));
    EXPECT_EQ(panel.messageText(), QStringLiteral("HELLO WORLD!!"));
}

struct LayoutCase {
    int frameLength;
    // A zero position means the layout lacks that field and its value must read 0; messageLength
    // is the expected message length.
    int time, voltage, temperature, counter, message, messageLength;
};

class LayoutPositions : public LayoutFixture, public ::testing::WithParamInterface<LayoutCase> { };

TEST_P(LayoutPositions, ReadsEachFieldAtItsPosition)
{
    const LayoutCase& l = GetParam();
    QByteArray c = telemetryContent(l.frameLength);
    if (l.time)
        putUInt32(c, l.time, 1000);
    if (l.voltage)
        putUInt16(c, l.voltage, 1000);
    if (l.temperature)
        putUInt16(c, l.temperature, 1608);
    if (l.counter)
        c[l.counter - 1] = char(42);
    if (l.message)
        putText(c, l.message, QByteArray(l.messageLength, 'M'));
    decode(kissFrame(c));
    ASSERT_EQ(table.recordCount(), 1);
    const auto& v = table.record(1).channelValue;
    EXPECT_EQ(v[TimeChannel], l.time ? 1000.0 : 0.0);
    EXPECT_EQ(v[VoltageChannel], l.voltage ? VoltageCalibration(1000) : 0.0);
    EXPECT_EQ(v[TemperatureChannel], l.temperature ? TemperatureCalibration(1608) : 0.0);
    EXPECT_EQ(v[CounterChannel], l.counter ? 42.0 : 0.0);
    EXPECT_EQ(table.messageText(1), QString(l.messageLength, QLatin1Char('M')));
    if (l.temperature) {
        // Raw 1608 shows as 0.15 with the English locale.
        EXPECT_EQ(panel.valueText(TemperatureChannel), QStringLiteral("0.15"));
    }
}

// Long-layout fields at or past the closing FEND (length values 52 to 56) count as missing.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutPositions,
                         ::testing::Values(LayoutCase{53, 39, 44, 47, 50, 25, 13}, LayoutCase{27, 0, 24, 0, 0, 0, 0},
                                           LayoutCase{36, 22, 27, 30, 33, 0, 0}, LayoutCase{51, 37, 42, 45, 48, 25, 11},
                                           LayoutCase{52, 45, 50, 0, 0, 25, 19}, LayoutCase{54, 45, 50, 0, 0, 25, 19},
                                           LayoutCase{55, 45, 50, 53, 0, 25, 19}, LayoutCase{56, 45, 50, 53, 0, 25, 19},
                                           LayoutCase{57, 45, 50, 53, 56, 25, 19},
                                           LayoutCase{80, 45, 50, 53, 56, 25, 19}));

TEST_F(LayoutFixture, IgnoresFramesThatAreNotTelemetry)
{
    QByteArray noMarker = telemetryContent(53);
    noMarker[17] = 0x01;
    QByteArray otherCommand = telemetryContent(53);
    otherCommand[0] = 0x01;
    // Index 17 holds the marker and index 0 the command byte; frames of length 30 and 26 add no
    // record either.
    decode(kissFrame(noMarker) + kissFrame(otherCommand) + kissFrame(telemetryContent(30))
           + kissFrame(telemetryContent(26)));
    EXPECT_EQ(table.recordCount(), 0);
}

TEST_F(LayoutFixture, StampsAttachToFollowingRecords)
{
    const QByteArray stamp = "2015-08-19 09:20:00.000 UTC";
    decode(frame53() + kissFrame(stampContent(stamp)) + frame53() + frame53() + kissFrame(stampContent("no time here"))
           + frame53());
    ASSERT_EQ(table.recordCount(), 4);
    EXPECT_EQ(table.stampText(1), QString());
    EXPECT_EQ(table.stampText(2), QChar(9) + QString::fromLatin1(stamp));
    // The same data pointer means records 2 and 3 refer to one stored stamp, not two copies.
    EXPECT_EQ(table.stampBytes(2).data(), table.stampBytes(3).data()) << "stamp bytes are shared";
    EXPECT_EQ(table.stampText(4), QString());
    // The label keeps the tail from 25 characters before "UTC" after the stamp without "UTC".
    EXPECT_EQ(panel.stampText(), QChar(9) + QString::fromLatin1(stamp));
    // The stamp without UTC leaves lastStampText empty and gives record 4 no stamp, while the
    // panel keeps the earlier text.
    EXPECT_EQ(layouts.lastStampText(), QString());
}

TEST_F(LayoutFixture, ARepeatedBinaryStampSharesItsStampUntilAnotherStampComes)
{
    const auto binary = [](const char* hex) { return kissFrame(QByteArray::fromHex(hex)); };
    const QByteArray a = binary("09 0000014f4532c83b");  // 2015-08-19 09:03:20.123 UTC
    const QByteArray b = binary("09 0000014f4532c8a0");  // 101 ms later
    decode(a + frame53() + a + frame53() + kissFrame(stampContent("2015-08-19 09:20:00.000 UTC")) + frame53() + a
           + frame53() + b + frame53());
    // Clears the remembered stamp, as at the start of a new stream; record 6 still gets a's text.
    layouts.forgetStamp();
    decode(a + frame53());
    ASSERT_EQ(table.recordCount(), 6);
    const QString atA = QStringLiteral("\t2015-08-19 09:03:20.123 UTC");
    EXPECT_EQ(table.stampText(1), atA);
    EXPECT_EQ(table.stampBytes(1).data(), table.stampBytes(2).data()) << "one stored stamp for both";
    EXPECT_EQ(table.stampText(3), QStringLiteral("\t2015-08-19 09:20:00.000 UTC"));
    EXPECT_EQ(table.stampText(4), atA) << "the same binary stamp after a text stamp";
    // b is 101 ms after a, so its text ends in .224 instead of .123.
    EXPECT_EQ(table.stampText(5), QStringLiteral("\t2015-08-19 09:03:20.224 UTC"));
    EXPECT_EQ(table.stampText(6), atA) << "the same binary stamp in a new stream";
}

TEST_F(LayoutFixture, ShortStampIsKeptButNotShown)
{
    decode(kissFrame(stampContent("09:20 UTC")) + frame53());
    EXPECT_EQ(table.stampText(1), QStringLiteral("\t09:20 UTC"));
    // "09:20 UTC" has fewer than 25 characters before UTC, so the panel shows nothing though the
    // record keeps it.
    EXPECT_EQ(panel.stampText(), QString());
}

TEST_F(LayoutFixture, TimesAfter2038AreDecoded)
{
    QByteArray c = telemetryContent(36);
    putUInt32(c, 22, 0xF0000000u);
    decode(kissFrame(c));
    // 0xF0000000 is above the signed 32-bit maximum, so this value comes out only when the time is
    // read unsigned.
    EXPECT_EQ(table.record(1).channelValue[TimeChannel], double(0xF0000000u));
    EXPECT_FALSE(panel.valueText(TimeChannel).isEmpty());
}
}  // namespace
