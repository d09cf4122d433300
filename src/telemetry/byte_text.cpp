/*
 * Maps log bytes to text one to one: each byte yields exactly one character, so the text is as
 * long as the bytes.
 */
#include "telemetry/byte_text.h"

#include <array>

namespace tuvrak {

namespace {
// 0x80..0x9F of Windows-1252; the five unassigned codes map to themselves as in Latin-1.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
}  // namespace

QChar charFromByte(quint8 byte)
{
    // Byte 0x85, for example, reads entry 5 of the table; bytes outside 0x80..0x9F keep their own
    // code.
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(windows1252High[byte - 0x80]);
    return QChar(byte);
}

QString textFromBytes(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes)
        *out++ = charFromByte(static_cast<quint8>(c));
    return text;
}

}  // namespace tuvrak
