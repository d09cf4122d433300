/*
 * Recognises a frame carrying a binary reception time and renders that time as text. binaryStampMs
 * checks the length and content and then reads the time. binaryStampText formats any millisecond
 * count with std::chrono calendar types.
 */
#include "frames/binary_stamp.h"

#include "frames/field_readers.h"

#include <QByteArrayView>

#include <chrono>
#include <cstdio>

namespace tuvrak {

namespace {
constexpr quint64 LatestMilliseconds = 253402300799999ULL;  // 9999-12-31 23:59:59.999
}

std::optional<qint64> binaryStampMs(const KissFrame& frame)
{
    if (frame.frameLength != BinaryStampFrameLength)
        return std::nullopt;
    // Content holding the text "UTC" is rejected even when the length matches.
    if (frame.bytes(1, BinaryStampFrameLength - 1).contains(QByteArrayView("UTC")))
        return std::nullopt;
    // The time is two big-endian 32-bit words at positions 2 and 6, just after the command byte,
    // joined high word first.
    const quint64 milliseconds = (quint64(readUInt32BE(frame, 2)) << 32) | readUInt32BE(frame, 6);
    if (milliseconds > LatestMilliseconds)
        return std::nullopt;
    return static_cast<qint64>(milliseconds);
}

int binaryStampText(qint64 milliseconds, std::array<char, BinaryStampTextLength + 1>& text)
{
    using namespace std::chrono;
    const sys_time<std::chrono::milliseconds> time{std::chrono::milliseconds(milliseconds)};
    // Using floor rather than truncation keeps the day right for times before 1970, and the
    // remainder is the time of day.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    // For a four-digit year the text is exactly BinaryStampTextLength characters (1 + 10 + 1 + 12
    // + 4), so it fits the buffer with its terminator.
    const int written =
        std::snprintf(text.data(), text.size(), "\t%04d-%02u-%02u %02d:%02d:%02d.%03d UTC", int(date.year()),
                      unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                      int(clock.minutes().count()), int(clock.seconds().count()), int(clock.subseconds().count()));
    return written;
}

}  // namespace tuvrak
