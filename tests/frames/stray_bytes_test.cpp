/*
 * Tests FrameDecoder::strayBytes, the count of stream bytes that end up in no telemetry or stamp
 * frame, on a table of streams fed in every piece size. Bytes after the last FEND count only once
 * breakOff ends the stream. A rejected frame counts its bytes as they lie between its FENDs,
 * escapes included. startStream sets the count back to zero.
 */
#include "frames/frame_decoder.h"
#include "frames/status_panel_state.h"
#include "log_builder.h"
#include "telemetry/record_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace tuvrak;

using namespace logbuilder;

namespace {
QByteArray frame53()
{
    return kissFrame(telemetryContent(53));
}
// A frame's bytes between its FENDs.
qint64 inside(const QByteArray& frame)
{
    // Raw bytes, escapes included, which is what a rejected frame adds to the count.
    return frame.size() - 2;
}
QByteArray withCommand(int frameLength, char command)
{
    QByteArray content = telemetryContent(frameLength);
    // Byte 0 is the frame's command byte; changing it turns an otherwise valid telemetry frame
    // into one the decoder rejects.
    content[0] = command;
    return kissFrame(content);
}
QByteArray escapedTelemetry()
{
    QByteArray content = telemetryContent(36);
    // Puts bytes 0xC0 and 0xDB into the content so kissFrame escapes them; the frame must still
    // decode with nothing stray.
    putUInt16(content, 27, 0xC0DB);
    return kissFrame(content);
}

struct Case {
    const char* name;
    QByteArray stream;
    qint64 beforeEnd;  // counted while the stream may still go on
    qint64 atEnd;  // once it has ended: a frame left open was cut off
    int records;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

struct Decoded {
    qint64 beforeEnd = 0;
    qint64 atEnd = 0;
    int records = 0;
};

// Feeds the stream in pieces of the given size; the count never shrinks on the way.
Decoded decode(const QByteArray& stream, qsizetype piece)
{
    // A fresh decoder and table per call; beforeEnd is the count after the last piece and atEnd
    // the count after breakOff.
    RecordTable table;
    StatusPanelState panel;
    FrameDecoder decoder(table, panel);
    Decoded decoded;
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        decoder.feed(QByteArrayView(stream).sliced(at, std::min(piece, stream.size() - at)));
        EXPECT_GE(decoder.strayBytes(), decoded.beforeEnd);
        decoded.beforeEnd = decoder.strayBytes();
    }
    decoder.breakOff();
    decoded.atEnd = decoder.strayBytes();
    decoded.records = table.recordCount();
    return decoded;
}

class StrayBytes : public ::testing::TestWithParam<Case> { };

TEST_P(StrayBytes, CountsWhatIsNoTelemetryOrStampFrameWhateverThePieces)
{
    const Case& c = GetParam();
    // At least one pass, so the empty stream is still checked once.
    for (qsizetype piece = 1; piece <= std::max<qsizetype>(c.stream.size(), 1); ++piece) {
        const Decoded decoded = decode(c.stream, piece);
        EXPECT_EQ(decoded.beforeEnd, c.beforeEnd) << "pieces of " << piece;
        EXPECT_EQ(decoded.atEnd, c.atEnd) << "pieces of " << piece;
        EXPECT_EQ(decoded.records, c.records) << "pieces of " << piece;
    }
}

const QByteArray noise("noise without a FEND");
const QByteArray oddFrame = kissFrame(QByteArray("\x05\xC0\xDB", 3));  // escaped as 5 bytes

// The FENDs of a rejected frame are not counted, only the bytes between them; a frame cut off
// counts, once the stream ends, everything after its opening FEND.
INSTANTIATE_TEST_SUITE_P(
    Streams, StrayBytes,
    ::testing::Values(
        Case{"Empty", {}, 0, 0, 0}, Case{"PureNoise", noise, noise.size(), noise.size(), 0},
        Case{"FendsOnly", "\xC0\xC0\xC0", 0, 0, 0}, Case{"NoiseBeforeTheFirstFrame", "abc" + frame53(), 3, 3, 1},
        Case{"NoiseBetweenFrames", frame53() + "xyz" + frame53(), 3, 3, 2},
        // Bytes after the last FEND may still become a frame until the stream ends.
        Case{"NoiseAfterTheLastFrame", frame53() + "zz", 0, 2, 1},
        Case{"UnknownLength", kissFrame(telemetryContent(40)), inside(kissFrame(telemetryContent(40))),
             inside(kissFrame(telemetryContent(40))), 0},
        Case{"NonDataCommand", withCommand(53, 0x01), inside(withCommand(53, 0x01)), inside(withCommand(53, 0x01)), 0},
        Case{"DataOfAnotherPort", withCommand(27, 0x10), inside(withCommand(27, 0x10)), inside(withCommand(27, 0x10)),
             0},
        Case{"TooShortForTheMarker", kissFrame(QByteArray("\x00zz", 3)), 3, 3, 0},
        Case{"FrameCutAtTheEnd", frame53() + frame53().chopped(1), 0, inside(frame53()), 1},
        Case{"EscapedTelemetry", escapedTelemetry(), 0, 0, 1}, Case{"EscapesInAnUnknownFrame", oddFrame, 5, 5, 0},
        Case{"ALoneEscape", "\xC0\xDB\xC0", 1, 1, 0},
        Case{"TextAndBinaryStamps",
             textStampFrame(1439976000123) + frame53() + binaryStampFrame(1439976060000) + frame53(), 0, 0, 2}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// A break cuts the frame in progress off; the stream goes on, and a new one counts afresh.
TEST(StrayBytesOfAStream, ABreakCountsTheCutFrameAndANewStreamStartsAtZero)
{
    RecordTable table;
    StatusPanelState panel;
    FrameDecoder decoder(table, panel);
    // The first 20 bytes are an opening FEND and 19 more, still a possible frame, so nothing is
    // stray until breakOff counts those 19.
    decoder.feed(frame53().first(20));
    EXPECT_EQ(decoder.strayBytes(), 0);
    decoder.breakOff();
    EXPECT_EQ(decoder.strayBytes(), 19);
    // The two bytes before the frame add 2, making 21, and the frame after them still decodes into
    // a record.
    decoder.feed("xy" + frame53());
    EXPECT_EQ(decoder.strayBytes(), 21);
    EXPECT_EQ(table.recordCount(), 1);
    decoder.startStream();
    EXPECT_EQ(decoder.strayBytes(), 0);
}
}  // namespace
