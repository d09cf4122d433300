/*
 * Checks ArrivalStamps, which copies received KISS bytes into a session log. In front of each data
 * frame that has no stamp since the previous one, it inserts a stamp frame carrying the arrival
 * time. The stamp body is written out by hand so the escaped bytes can be compared byte for byte.
 * A KissAssembler then reads the inserted frame back to confirm its time text.
 */
#include "frames/binary_stamp.h"
#include "frames/kiss_assembler.h"
#include "session/arrival_stamps.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
// 2031-02-02 17:25:59.104 UTC: its time bytes hold an FEND and an FESC.
constexpr qint64 Now = 0x01C0DB0000C0;
// Command 09, then Now as eight big-endian bytes 00 00 01 C0 DB 00 00 C0, with each C0 escaped to
// DB DC and each DB to DB DD, then the closing FEND, which also opens the following frame.
const QByteArray stamp = QByteArray::fromHex("09 00 00 01 dbdc dbdd 00 00 dbdc c0");

QByteArray hex(const char* text)
{
    // Each 'S' in a spaced hex pattern is replaced by the stamp bytes before the hex is decoded.
    return QByteArray::fromHex(QByteArray(text).replace("S", stamp.toHex()));
}

TEST(ArrivalStamps, ADataFrameWithoutAStampSinceThePreviousOneGetsOneWhereverTheReadsSplit)
{
    // Pieces as received, then what the session log holds; "S" is the body of an inserted stamp frame.
    const struct {
        const char* name;
        QList<const char*> pieces;
        const char* logged;
    } cases[] = {
        {"no stamps", {"c0 00 aa c0 00 bb c0"}, "c0 S 00 aa c0 S 00 bb c0"},
        {"the server's own stamps",
         {"c0 09 0102030405060708 c0 00 aa c0 c0 09 0102030405060709 c0 00 bb c0"},
         "c0 09 0102030405060708 c0 00 aa c0 c0 09 0102030405060709 c0 00 bb c0"},
        {"one stamp for two frames",
         {"c0 09 0102030405060708 c0 00 aa c0 00 bb c0"},
         "c0 09 0102030405060708 c0 00 aa c0 S 00 bb c0"},
        {"a stamp split across reads",
         {"c0", "09 0102", "030405060708 c0", "00 aa c0"},
         "c0 09 0102030405060708 c0 00 aa c0"},
        {"a read ending after the FEND", {"c0 00 aa c0", "00 bb c0"}, "c0 S 00 aa c0 S 00 bb c0"},
        {"a read ending before the FEND", {"c0 00 aa", "c0 00 bb c0"}, "c0 S 00 aa c0 S 00 bb c0"},
        {"bytes before the first FEND and empty frames", {"00 aa c0 c0 c0 00 bb c0"}, "00 aa c0 c0 c0 S 00 bb c0"},
        {"another port's data frame", {"c0 10 aa c0"}, "c0 S 10 aa c0"},
        {"other commands", {"c0 01 05 c0 ff c0"}, "c0 01 05 c0 ff c0"},
    };
    // Frames with command 00 or 10 get a stamp, and a 09 frame is itself a stamp covering the next
    // data frame. Commands 01 and ff get none, and bytes before the first FEND and empty frames
    // between adjacent FENDs are left unstamped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArrivalStamps stamps;
        QByteArray logged;
        // All pieces arrive at the same time, so splitting anywhere must give the same log as a
        // single read.
        for (const char* piece : c.pieces)
            stamps.add(hex(piece), Now, logged);
        EXPECT_EQ(logged.toHex(' '), hex(c.logged).toHex(' '));
    }
}

TEST(ArrivalStamps, TheInsertedFrameReadsAsTheArrivalTimeAndANewConnectionStartsAfresh)
{
    ArrivalStamps stamps;
    QByteArray logged;
    stamps.add(hex("c0 09 0102030405060708 c0"), Now, logged);
    // After reset the earlier FEND no longer counts, so 'aa' is treated as bytes before a first
    // FEND and left unstamped; only the frame after the next FEND gets a stamp.
    stamps.reset();
    stamps.add(hex("aa c0 00 aa c0"), Now, logged);
    EXPECT_EQ(logged.toHex(' '), hex("c0 09 0102030405060708 c0 aa c0 S 00 aa c0").toHex(' '));

    QStringList texts;
    // binaryStampMs yields the inserted frame's milliseconds, and binaryStampText writes its text
    // into the buffer and returns the length used.
    KissAssembler().feed(hex("c0 S"), [&](const KissFrame& frame) {
        std::array<char, BinaryStampTextLength + 1> text;
        if (const auto milliseconds = binaryStampMs(frame))
            texts.append(QString::fromLatin1(text.data(), binaryStampText(*milliseconds, text)));
        return true;
    });
    EXPECT_EQ(texts, QStringList{QStringLiteral("\t2031-02-02 17:25:59.104 UTC")});
}
}  // namespace
