/*
 * Builds KISS byte streams for tests and benchmarks. kissFrame wraps content in FEND (0xC0) bytes
 * and escapes FEND as FESC TFEND and FESC as FESC TFESC. The put helpers write big-endian fields
 * at 1-based positions into content from telemetryContent. Stamp frames carry a time either as
 * text or as 8 binary bytes. nightLog produces a repeatable mixed log, and withoutArrivalStamps
 * removes only the binary 8-byte stamps.
 */
#include "log_builder.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <array>
#include <random>

namespace logbuilder {

QByteArray kissFrame(QByteArrayView content)
{
    QByteArray out;
    out.reserve(content.size() + 8);
    out.append(char(0xC0));
    for (const char c : content) {
        if (quint8(c) == 0xC0)
            out.append("\xDB\xDC", 2);
        else if (quint8(c) == 0xDB)
            out.append("\xDB\xDD", 2);
        else
            out.append(c);
    }
    out.append(char(0xC0));
    return out;
}

QByteArray withoutArrivalStamps(const QByteArray& logged)
{
    QByteArray out;
    qsizetype at = 0;
    // Looks for a FEND followed by command 9, meaning each stamp frame's opening.
    for (qsizetype stamp; (stamp = logged.indexOf("\xC0\x09", at)) >= 0;) {
        const qsizetype end = logged.indexOf('\xC0', stamp + 2);
        // With no closing FEND, the rest is kept as it is.
        if (end < 0)
            break;
        const QByteArray body = logged.mid(stamp + 2, end - stamp - 2);
        // Each FESC pair stands for one byte, so subtracting the 0xDB count gives the unescaped
        // length. For example, 8 time bytes with one escape give 9 raw bytes and length 8.
        const qsizetype length = body.size() - body.count('\xDB');
        out += logged.mid(at, stamp + 1 - at);
        // A stamp's closing FEND opened the frame after it: the kept FEND before it does that now.
        at = length == 8 ? end + 1 : stamp + 1;
    }
    return out + logged.mid(at);
}

QByteArray telemetryContent(int frameLength)
{
    // Index 0 stays 0 as the command byte. The header goes to indexes 1 to 16 and 0xC0 to index
    // 17, so short lengths cut the header short.
    QByteArray content(frameLength - 1, '\0');
    const QByteArrayView header("\x82\xA0\xA4\xA6\x40\x40\x60\xA8\xAA\xAC\xA4\x82\x96\x61\x03\xF0", 16);
    for (int i = 0; i < header.size() && 1 + i < content.size(); ++i)
        content[1 + i] = header[i];
    if (content.size() >= 18)
        content[17] = char(0xC0);
    return content;
}

void putUInt32(QByteArray& content, int position, quint32 value)
{
    // Position p is index p - 1, and the most significant byte comes first. For example,
    // putUInt32(c, 22, 1) sets indexes 21 to 24 to 00 00 00 01.
    for (int i = 0; i < 4; ++i)
        content[position - 1 + i] = char(value >> (24 - 8 * i));
}

void putUInt16(QByteArray& content, int position, quint16 value)
{
    content[position - 1] = char(value >> 8);
    content[position] = char(value);
}

void putText(QByteArray& content, int position, QByteArrayView text)
{
    for (int i = 0; i < text.size(); ++i)
        content[position - 1 + i] = text[i];
}

QByteArray stampContent(QByteArrayView text)
{
    QByteArray content;
    content.append(char(9));
    content.append(text);
    content.append('\r');
    return content;
}

QByteArray textStampFrame(qint64 utcMs)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(utcMs, QTimeZone::utc());
    // Converts the time in UTC, so the text does not depend on the machine's zone.
    return kissFrame(stampContent(time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz UTC")).toLatin1()));
}

QByteArray binaryStampFrame(qint64 utcMs)
{
    QByteArray content(1, char(9));
    // Shifts from 56 down to 0 give the 8 bytes big-endian; kissFrame escapes any that equal FEND
    // or FESC.
    for (int shift = 56; shift >= 0; shift -= 8)
        content.append(char(utcMs >> shift));
    return kissFrame(content);
}

NightLog nightLog(int telemetryFrames, int framesPerStamp)
{
    constexpr std::array<int, 5> layoutLengths = {53, 27, 36, 51, 64};
    // A fixed seed makes the same arguments give the same bytes.
    std::mt19937 random(1439976000);
    NightLog log;
    log.bytes.reserve(qsizetype(telemetryFrames) * 60);
    quint32 time = 0x55D44A40;
    for (int i = 0; i < telemetryFrames; ++i, time += 10) {
        // Stamps go before frames 0, k, 2k and so on, and each stamp counts in frames.
        if (framesPerStamp > 0 && i % framesPerStamp == 0) {
            // The date goes on with the time: a long night runs over days, months and years.
            const QByteArray stamp = QDateTime::fromSecsSinceEpoch(time, QTimeZone::utc())
                                         .toString(u"yyyy-MM-dd HH:mm:ss.123 UTC")
                                         .toLatin1();
            log.bytes += kissFrame(stampContent(stamp));
            ++log.frames;
        }
        // Frames cycle through the five layout lengths.
        const int length = layoutLengths[size_t(i) % layoutLengths.size()];
        QByteArray c = telemetryContent(length);
        // Randomises from position 19 on, which keeps the command, the header and the 0xC0 at
        // position 18.
        for (int p = 19; p < length; ++p)
            c[p - 1] = char(random());
        if (length == 27) {
            putUInt16(c, 24, quint16(1300 + random() % 200));
        } else {
            // The 27 layout gets only one 16-bit field. The others get the time at a per-layout
            // position, 16-bit fields 5 and 8 positions after it, and i's low byte 11 positions
            // after it.
            const int timeAt = length == 36 ? 22 : length == 51 ? 37 : length == 53 ? 39 : 45;
            putUInt32(c, timeAt, time);
            putUInt16(c, timeAt + 5, quint16(1300 + random() % 200));
            putUInt16(c, timeAt + 8, quint16(1550 + random() % 200));
            c[timeAt + 10] = char(i);
            if (length != 36)
                putText(c, 25, QByteArrayView("TUVRAK-1 DE GROUND1").first(length == 51 ? 11 : length == 53 ? 13 : 19));
        }
        log.bytes += kissFrame(c);
        ++log.frames;
    }
    return log;
}

}  // namespace logbuilder
