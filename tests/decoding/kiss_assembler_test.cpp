/*
 * Tests KissAssembler, which splits a byte stream on KISS delimiters, undoes escapes and hands
 * each closed frame to a callback. 0xC0 is FEND, 0xDB FESC, 0xDC TFEND and 0xDD TFESC. A helper
 * feeds one stream to a fresh assembler and collects each frame's stored content and full length,
 * so the table can state frames byte by byte.
 */
#include "decoding/kiss_assembler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tuvrak;

namespace {
using Bytes = std::vector<quint8>;

struct Assembled {
    Bytes content;  // positions 1 .. frameLength-1 as stored
    // Counts up to the closing FEND's position: content {0x00, 0x01} gives 3.
    qint64 frameLength;
    bool operator==(const Assembled&) const = default;
};

std::vector<Assembled> assemble(const Bytes& stream)
{
    KissAssembler assembler;
    std::vector<Assembled> frames;
    assembler.feed(QByteArrayView(stream.data(), qsizetype(stream.size())), [&](const KissFrame& f) {
        // Copies only the stored bytes, so a frame longer than the buffer yields just its stored
        // part.
        Bytes content(f.frameBuffer.begin() + 1, f.frameBuffer.begin() + 1 + f.storedContentLength());
        // Where the frame fits in the buffer, the byte at its length position is the closing FEND.
        EXPECT_EQ(f.frameLength <= FrameBufferSize ? f.at(int(f.frameLength)) : FEND, FEND);
        frames.push_back({content, f.frameLength});
        return true;
    });
    return frames;
}

struct Case {
    const char* name;
    Bytes stream;
    std::vector<Assembled> frames;
};

class KissAssemblerCases : public ::testing::TestWithParam<Case> {};

TEST_P(KissAssemblerCases, AssemblesExpectedFrames)
{
    EXPECT_EQ(assemble(GetParam().stream), GetParam().frames);
}

// A FEND that closes one frame also opens the next, nothing is made between adjacent FENDs, and
// bytes after the last FEND are dropped.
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
        Case{"UnclosedFrameIsDropped", {0xC0, 0x01, 0xC0, 0x02, 0x03}, {{{0x01}, 2}}},
        Case{"EmptyStream", {}, {}},
        Case{"NoFendAtAll", {0x01, 0x02, 0xDB, 0xDC}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(KissAssembler, LongFrameKeepsFirst512BytesAndFullLength)
{
    Bytes stream{0xC0};
    // Values of i % 191 stay below 0xC0 and 0xDB, so nothing is escaped and the length is 600
    // content bytes plus one.
    for (int i = 0; i < 600; ++i)
        stream.push_back(quint8(i % 191));
    stream.push_back(0xC0);
    const auto frames = assemble(stream);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].frameLength, 601);
    ASSERT_EQ(frames[0].content.size(), 512u);
    // The last stored byte is 511 % 191 = 129.
    EXPECT_EQ(frames[0].content[511], quint8(511 % 191));
}

TEST(KissAssembler, StopsWhenHandlerSaysSo)
{
    const Bytes stream{0xC0, 0x01, 0xC0, 0x02, 0xC0, 0x03, 0xC0};
    KissAssembler assembler;
    int seen = 0;
    const auto used = assembler.feed(QByteArrayView(stream.data(), qsizetype(stream.size())),
                                     [&](const KissFrame&) { return ++seen < 2; });
    EXPECT_EQ(seen, 2);
    // Five bytes are consumed, up to and including the second frame's closing FEND, where the
    // handler returned false.
    EXPECT_EQ(used, 5);
}
}  // namespace
