/*
 * Tests binary stamp frames: command byte 9 followed by eight big-endian bytes of UTC
 * milliseconds. The decoder turns these into a tab-prefixed "yyyy-MM-dd HH:mm:ss.zzz UTC" stamp
 * text on the next record. Payloads of other sizes or past year 9999 are handled like text stamps
 * instead. binaryStampText is also checked directly at the calendar's limits.
 */
#include "frames/binary_stamp.h"
#include "frames/frame_decoder.h"
#include "frames/status_panel_state.h"
#include "log_builder.h"
#include "telemetry/record_table.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tuvrak;

using namespace logbuilder;

namespace {
QByteArray bigEndian(quint64 value, int size)
{
    QByteArray bytes(size, '\0');
    // Fills from the last byte back, taking the lowest byte each time, so the kept bytes come most
    // significant first and higher bytes are dropped.
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xFF);
    return bytes;
}

QByteArray binaryStampFrame(const QByteArray& afterCommand)
{
    return kissFrame(QByteArray(1, char(9)) + afterCommand);
}

// Decodes the stamp frame followed by one telemetry frame; returns the record's stamp text.
QString stampOfNextRecord(const QByteArray& stampFrame, StatusPanelState& panel)
{
    RecordTable table;
    // A fresh table per call, so the one record is the telemetry frame right after the stamp.
    decodeBytes(stampFrame + kissFrame(telemetryContent(27)), table, panel);
    EXPECT_EQ(table.recordCount(), 1);
    return table.recordCount() == 1 ? table.stampText(1) : QString();
}

TEST(BinaryStamp, MillisecondsBecomeAUtcStampText)
{
    const QDateTime time(QDate(2015, 8, 19), QTime(9, 20, 0, 123), QTimeZone::utc());
    StatusPanelState panel;
    const QString stamp = stampOfNextRecord(binaryStampFrame(bigEndian(quint64(time.toMSecsSinceEpoch()), 8)), panel);
    EXPECT_EQ(stamp, QStringLiteral("\t2015-08-19 09:20:00.123 UTC"));
    EXPECT_EQ(panel.stampText(), stamp) << "the label shows it from 25 characters before UTC";
    // Index 0 is the tab, 1 to 10 the date and 11 a space, so HH:MM sits at 12 to 16.
    EXPECT_EQ(stamp.mid(12, 5), QStringLiteral("09:20")) << "chart labels read HH:MM";
}

TEST(BinaryStamp, EscapedTimeBytesAreDecoded)
{
    // 0xC0 and 0xDB inside the time travel escaped.
    StatusPanelState panel;
    const QString stamp = stampOfNextRecord(binaryStampFrame(bigEndian(0x000000C0DB000000ULL, 8)), panel);
    const QDateTime expected = QDateTime::fromMSecsSinceEpoch(qint64(0x000000C0DB000000ULL), QTimeZone::utc());
    EXPECT_EQ(stamp, QChar(9) + expected.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral(" UTC"));
}

TEST(BinaryStamp, NearMissesFollowTheTextRule)
{
    struct Row {
        const char* name;
        QByteArray afterCommand;
        QString stamp;
    };
    // Seven or nine bytes and an all-ones value past 9999 give no stamp, while eight text bytes
    // holding UTC are kept as text.
    const Row rows[] = {
        {"seven bytes", bigEndian(1439976000123ULL, 7), QString()},
        {"nine bytes", bigEndian(1439976000123ULL, 9), QString()},
        {"eight bytes holding UTC", QByteArray("xUTCabcd"), QStringLiteral("\txUTCabc")},
        {"beyond the year 9999", bigEndian(~0ULL, 8), QString()},
    };
    for (const Row& row : rows) {
        StatusPanelState panel;
        EXPECT_EQ(stampOfNextRecord(binaryStampFrame(row.afterCommand), panel), row.stamp) << row.name;
    }
}
}  // namespace

TEST(BinaryStamp, TextsAtTheEndsOfTheCalendar)
{
    // 951868799999 is the last millisecond of 29 February 2000, and 253402300799999 the last of
    // the year 9999.
    const std::pair<qint64, const char*> rows[] = {
        {0, "\t1970-01-01 00:00:00.000 UTC"},
        {951868799999, "\t2000-02-29 23:59:59.999 UTC"},
        {253402300799999, "\t9999-12-31 23:59:59.999 UTC"},
    };
    for (const auto& [ms, text] : rows) {
        // One byte more than the stamp text's length; the return value is used as the count of
        // bytes written.
        std::array<char, BinaryStampTextLength + 1> written;
        EXPECT_EQ(QByteArray(written.data(), binaryStampText(ms, written)), QByteArray(text)) << ms;
    }
}
