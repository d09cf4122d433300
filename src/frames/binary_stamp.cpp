#include "frames/binary_stamp.h"

#include "frames/field_readers.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QTimeZone>

#include <cstdio>

namespace tuvrak {

namespace {
constexpr quint64 LatestMilliseconds = 253402300799999ULL;  // 9999-12-31 23:59:59.999
}

int binaryStampText(const KissFrame& frame, std::array<char, BinaryStampTextLength + 1>& text)
{
    if (frame.frameLength != BinaryStampFrameLength)
        return 0;
    const QByteArrayView content = frame.bytes(1, BinaryStampFrameLength - 1);
    if (content.contains(QByteArrayView("UTC")))
        return 0;
    const quint64 milliseconds = (quint64(readUInt32BE(frame, 2)) << 32) | readUInt32BE(frame, 6);
    if (milliseconds > LatestMilliseconds)
        return 0;
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds), QTimeZone::utc());
    const QDate d = time.date();
    const QTime t = time.time();
    const int written = std::snprintf(text.data(), text.size(), "\t%04d-%02d-%02d %02d:%02d:%02d.%03d UTC", d.year(),
                                      d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
    return written == BinaryStampTextLength ? written : 0;
}

}  // namespace tuvrak
