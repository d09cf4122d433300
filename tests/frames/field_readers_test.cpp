/*
 * Tests the number readers. bytesToNumber adds scratch bytes little-endian and, when signed, takes
 * the last byte's top bit as the sign. The BE readers take fields big-endian at a frame position.
 */
#include "frames/field_readers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tuvrak;

namespace {
struct NumberCase {
    std::vector<quint8> scratch;  // positions 1..k, little-endian (index 0 unused)
    int start, end;
    bool isUnsigned;
    double expected;
};

class BytesToNumberCases : public ::testing::TestWithParam<NumberCase> { };

TEST_P(BytesToNumberCases, AccumulatesLittleEndianWithSignOnLastByte)
{
    const NumberCase& c = GetParam();
    // Exact equality holds because every expected value is a whole number a double stores exactly.
    EXPECT_EQ(bytesToNumber(c.scratch.data(), c.start, c.end, c.isUnsigned), c.expected);
}

// FF FF reads 65535 unsigned and 65535 - 65536 = -1 signed; 48 06 reads 0x0648 = 1608.
INSTANTIATE_TEST_SUITE_P(SignRule, BytesToNumberCases,
                         ::testing::Values(NumberCase{{0, 0xFF, 0xFF}, 1, 2, true, 65535},
                                           NumberCase{{0, 0xFF, 0xFF}, 1, 2, false, -1},
                                           NumberCase{{0, 0x48, 0x06}, 1, 2, false, 1608},
                                           NumberCase{{0, 0x00, 0x80}, 1, 2, false, -32768},
                                           NumberCase{{0, 0xFF, 0x7F}, 1, 2, false, 32767},
                                           // With start equal to end no sign is applied.
                                           NumberCase{{0, 0xFF}, 1, 1, false, 255},
                                           NumberCase{{0, 0x40, 0x4A, 0xD4, 0x55}, 1, 4, true, 1439976000},
                                           NumberCase{{0, 0xFF, 0xFF, 0xFF, 0xFF}, 1, 4, true, 4294967295.0},
                                           NumberCase{{0, 0xFF, 0xFF, 0xFF, 0xFF}, 1, 4, false, -1}));

TEST(FieldReaders, ReadBigEndianAtPosition)
{
    const std::vector<quint8> bytes{0x00, 0x00, 0x55, 0xD4, 0x4A, 0x40, 0x01, 0x00, 0xFF, 0xFF, 0x06, 0x48, 0xC0};
    // Positions index the vector directly: 3 reads 55 D4 4A 40, 7 reads 01 00 = 256, and 11 reads
    // 06 48 = 1608.
    const KissFrame frame{bytes.data(), qint64(bytes.size())};
    EXPECT_EQ(readUInt32BE(frame, 3), 0x55D44A40u);
    EXPECT_EQ(readUInt16BE(frame, 7), 256);
    EXPECT_EQ(readUInt16BE(frame, 9), 65535);
    EXPECT_EQ(readInt16BE(frame, 9), -1);
    EXPECT_EQ(readInt16BE(frame, 11), 1608);
}
}  // namespace
