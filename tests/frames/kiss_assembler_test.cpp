/*
 * Tests KissAssembler, which takes a raw KISS stream through feed in any number of pieces, undoes
 * FESC escapes and hands each closed frame to a handler, returning how many bytes it used. A
 * KissFrame gives the stored content bytes, the full frameLength even when content is cut at
 * FrameBufferSize, and the stream offset of its opening FEND. The assemble helper rebuilds the
 * frames for a given piece size, so every case is rerun with each split and must give the same
 * frames.
 */
#include "frames/kiss_assembler.h"
#include "log_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tuvrak;

namespace {
using Bytes = std::vector<quint8>;

struct Assembled {
    Bytes content;  // positions 1 .. frameLength-1 as stored
    // One more than the unescaped bytes between the FENDs: {0x00, 0x01} gives 3, and it keeps
    // counting past the bytes stored.
    qint64 frameLength;
    bool operator==(const Assembled&) const = default;
};

// Feeds the stream in pieces of the given size, as reads of that block size deliver it.
std::vector<Assembled> assemble(const Bytes& stream, size_t piece = SIZE_MAX)
{
    KissAssembler assembler;
    std::vector<Assembled> frames;
    for (size_t at = 0; at < stream.size(); at += piece) {
        const size_t size = std::min(piece, stream.size() - at);
        // The handler returns true so feed goes on; a fresh assembler per call means a frame still
        // open at the end is never reported.
        const auto used = assembler.feed(QByteArrayView(stream.data() + at, qsizetype(size)), [&](const KissFrame& f) {
            Bytes content(f.positions, f.positions + f.storedContentLength());
            // Where the frame fits the buffer, the byte at position frameLength must be the
            // closing FEND.
            EXPECT_EQ(f.frameLength <= FrameBufferSize ? f.at(int(f.frameLength)) : FEND, FEND);
            frames.push_back({content, f.frameLength});
            return true;
        });
        // With a handler that never stops, every byte of each piece is used.
        EXPECT_EQ(used, qsizetype(size));
    }
    return frames;
}

struct Case {
    const char* name;
    Bytes stream;
    std::vector<Assembled> frames;
};

class KissAssemblerCases : public ::testing::TestWithParam<Case> { };

TEST_P(KissAssemblerCases, AssemblesExpectedFrames)
{
    EXPECT_EQ(assemble(GetParam().stream), GetParam().frames);
}

// Every FEND, FESC and escaped byte of the table lands exactly at a piece boundary for some size.
TEST_P(KissAssemblerCases, SameFramesWhateverThePieces)
{
    for (size_t piece = 1; piece < GetParam().stream.size(); ++piece)
        EXPECT_EQ(assemble(GetParam().stream, piece), GetParam().frames) << "pieces of " << piece;
}

// Shared FENDs close one frame and open the next; bytes before the first FEND and runs of FENDs
// make no frame; FESC before a byte other than TFEND or TFESC is dropped and that byte kept; a
// FEND right after FESC still ends the frame without carrying the escape over; an unclosed frame
// at the end is dropped.
INSTANTIATE_TEST_SUITE_P(
    Framing, KissAssemblerCases,
    ::testing::Values(
        Case{"OwnFends", {0xC0, 0x00, 0x01, 0xC0, 0xC0, 0x00, 0x02, 0xC0}, {{{0x00, 0x01}, 3}, {{0x00, 0x02}, 3}}},
        Case{"SharedFends", {0xC0, 0x01, 0xC0, 0x02, 0xC0, 0x03, 0xC0}, {{{0x01}, 2}, {{0x02}, 2}, {{0x03}, 2}}},
        Case{"NoiseBeforeFirstFend", {0x55, 0x66, 0xC0, 0x01, 0xC0}, {{{0x01}, 2}}},
        Case{"ConsecutiveFendsMakeNoFrame", {0xC0, 0xC0, 0xC0, 0x00, 0x07, 0xC0}, {{{0x00, 0x07}, 3}}},
        Case{"EscapedFendAndFesc", {0xC0, 0x01, 0xDB, 0xDC, 0xDB, 0xDD, 0x02, 0xC0}, {{{0x01, 0xC0, 0xDB, 0x02}, 5}}},
        Case{"LoneTfendTfescStayData", {0xC0, 0xDC, 0xDD, 0xC0}, {{{0xDC, 0xDD}, 3}}},
        Case{"UnknownEscapeKeepsByteDropsFesc", {0xC0, 0x01, 0xDB, 0x41, 0xDC, 0xC0}, {{{0x01, 0x41, 0xDC}, 4}}},
        Case{"EscapeStateEndsAtFend", {0xC0, 0x01, 0xDB, 0xC0, 0xDC, 0xC0}, {{{0x01}, 2}, {{0xDC}, 2}}},
        Case{"UnclosedFrameIsDropped", {0xC0, 0x01, 0xC0, 0x02, 0x03}, {{{0x01}, 2}}}, Case{"EmptyStream", {}, {}},
        Case{"NoFendAtAll", {0x01, 0x02, 0xDB, 0xDC}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(KissAssembler, LongFrameKeepsFirst512BytesAndFullLength)
{
    // The values i % 191 never reach 0xC0 or 0xDB, so nothing is escaped: frameLength is 601, only
    // the first 512 bytes are kept, and the last kept one is 511 % 191 = 129.
    Bytes stream{0xC0};
    for (int i = 0; i < 600; ++i)
        stream.push_back(quint8(i % 191));
    stream.push_back(0xC0);
    const auto frames = assemble(stream);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].frameLength, 601);
    ASSERT_EQ(frames[0].content.size(), 512u);
    EXPECT_EQ(frames[0].content[511], quint8(511 % 191));
}

// Runs between escapes longer than a piece, escapes on both sides of the last stored position, and
// frames with and without escapes after it.
TEST(KissAssembler, LongEscapedFrameInPieces)
{
    QByteArray content;
    // FESC at 149, 299, 449, 511 and 599 and FEND at 512 put escapes on both sides of the last
    // stored index, 511; the other bytes are i % 97, below both special bytes.
    for (int i = 0; i < 700; ++i)
        content.append(char(i % 150 == 149 || i == 511 ? FESC : i == 512 ? FEND : i % 97));
    const QByteArray log =
        logbuilder::kissFrame(content) + logbuilder::kissFrame("\x01\xDB") + logbuilder::kissFrame("\x02\x03");
    const Bytes stream(log.begin(), log.end());
    const auto whole = assemble(stream);
    ASSERT_EQ(whole.size(), 3u);
    EXPECT_EQ(whole[0].frameLength, 701);
    EXPECT_EQ(whole[0].content, Bytes(content.begin(), content.begin() + FrameBufferSize));
    EXPECT_EQ(whole[1], (Assembled{{0x01, 0xDB}, 3}));
    EXPECT_EQ(whole[2], (Assembled{{0x02, 0x03}, 3}));
    // Piece sizes around 64 and 512, plus 1000, larger than the whole first frame.
    for (const size_t piece : {1, 2, 3, 63, 64, 65, 511, 512, 513, 1000})
        EXPECT_EQ(assemble(stream, piece), whole) << "pieces of " << piece;
}

TEST(KissAssembler, StopsWhenHandlerSaysSo)
{
    const Bytes stream{0xC0, 0x01, 0xC0, 0x02, 0xC0, 0x03, 0xC0};
    KissAssembler assembler;
    int seen = 0;
    // The handler asks to stop after the second frame: feed returns at once, having used the five
    // bytes up to and including the second frame's closing FEND, and leaves the third frame
    // unread.
    const auto used = assembler.feed(QByteArrayView(stream.data(), qsizetype(stream.size())),
                                     [&](const KissFrame&) { return ++seen < 2; });
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(used, 5);
}
}  // namespace

namespace {
// Feeds one assembler across calls, so offsets go on counting from where earlier feeds stopped,
// and collects each frame's offset.
std::vector<qint64> openingOffsets(KissAssembler& assembler, const Bytes& stream, size_t piece)
{
    std::vector<qint64> offsets;
    for (size_t at = 0; at < stream.size(); at += piece) {
        const size_t size = std::min(piece, stream.size() - at);
        assembler.feed(QByteArrayView(stream.data() + at, qsizetype(size)), [&](const KissFrame& f) {
            offsets.push_back(f.offset);
            return true;
        });
    }
    return offsets;
}
}  // namespace

// Junk before the first FEND, a run of FENDs, an escaped frame and a plain one: each frame's
// offset is that of the FEND right before its first byte, however the stream is cut.
TEST(KissAssemblerOffsets, NameTheOpeningFendInTheStream)
{
    // The first FEND sits after two junk bytes at 2; the run of FENDs at 5, 6 and 7 opens the next
    // frame at 7; the FEND at 12 closes that frame and opens the last.
    const Bytes stream = {0x11, 0x22, 0xC0, 0x00, 0x01, 0xC0, 0xC0, 0xC0,
                          0x00, 0xDB, 0xDC, 0x02, 0xC0, 0x00, 0x03, 0xC0};
    for (size_t piece = 1; piece <= stream.size(); ++piece) {
        KissAssembler assembler;
        EXPECT_EQ(openingOffsets(assembler, stream, piece), (std::vector<qint64>{2, 7, 12})) << "pieces of " << piece;
    }
}

TEST(KissAssemblerOffsets, BreakOffKeepsCountingAndANewStreamStartsAtZero)
{
    const Bytes stream = {0xC0, 0x00, 0x01, 0xC0};
    KissAssembler assembler;
    // Leaves a frame open after three bytes; reset drops it but keeps the stream position, so the
    // next FEND is at offset 3 and the dropped bytes join no frame, while startStream counts from
    // 0 again.
    openingOffsets(assembler, {0xC0, 0x00, 0x05}, 3);
    assembler.reset();
    EXPECT_EQ(openingOffsets(assembler, stream, 4), (std::vector<qint64>{3}));
    assembler.startStream();
    EXPECT_EQ(openingOffsets(assembler, stream, 4), (std::vector<qint64>{0}));
}
