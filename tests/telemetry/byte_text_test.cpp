/*
 * Checks that textFromBytes turns each byte into exactly one character by the Windows-1252 table,
 * with the unassigned codes keeping their own value, and that a buffer keeps its full length
 * across zero bytes.
 */
#include "telemetry/byte_text.h"

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
struct ByteCase {
    quint8 byte;
    char16_t expected;
};

class ByteTextCases : public ::testing::TestWithParam<ByteCase> { };

TEST_P(ByteTextCases, MapsByteToWindows1252Character)
{
    // The byte goes through a one-byte view, so codes above 0x7F are tested one at a time with
    // nothing around them.
    const char byte = static_cast<char>(GetParam().byte);
    EXPECT_EQ(textFromBytes(QByteArrayView(&byte, 1)), QString(QChar(GetParam().expected)));
}

// 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned in Windows-1252 and keep their Latin-1 code.
INSTANTIATE_TEST_SUITE_P(Codes, ByteTextCases,
                         ::testing::Values(ByteCase{0x00, 0x0000}, ByteCase{0x41, u'A'}, ByteCase{0x7F, 0x007F},
                                           ByteCase{0x80, 0x20AC}, ByteCase{0x81, 0x0081}, ByteCase{0x8A, 0x0160},
                                           ByteCase{0x8D, 0x008D}, ByteCase{0x8F, 0x008F}, ByteCase{0x90, 0x0090},
                                           ByteCase{0x92, 0x2019}, ByteCase{0x99, 0x2122}, ByteCase{0x9D, 0x009D},
                                           ByteCase{0x9F, 0x0178}, ByteCase{0xA0, 0x00A0}, ByteCase{0xC0, 0x00C0},
                                           ByteCase{0xE9, 0x00E9}, ByteCase{0xFF, 0x00FF}));

TEST(ByteText, KeepsEveryByteIncludingZero)
{
    // The explicit length 4 keeps the view past the embedded zero, so all four bytes reach
    // textFromBytes and none is dropped.
    const QString text = textFromBytes(QByteArrayView("A\0\x80Z", 4));
    EXPECT_EQ(text.size(), 4);
    EXPECT_EQ(text, QStringLiteral("A") + QChar(0) + QChar(0x20AC) + QStringLiteral("Z"));
}
}  // namespace
