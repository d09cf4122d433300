#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Builds KISS log bytes for tests and benchmarks.
namespace logbuilder {

// FEND, the content with FEND/FESC escaped, FEND.
QByteArray kissFrame(QByteArrayView content);

// A telemetry frame's content for the given length value (content = frameLength - 1 bytes):
// command 0, an AX.25 header, 0xC0 at position 18, zeros elsewhere. Fill fields with put*().
QByteArray telemetryContent(int frameLength);
void putUInt32(QByteArray& content, int position, quint32 value);
void putUInt16(QByteArray& content, int position, quint16 value);
void putText(QByteArray& content, int position, QByteArrayView text);

// A timestamp frame's content: command 9, the text, and a closing line end that the text leaves out.
QByteArray stampContent(QByteArrayView text);
// A whole text stamp frame for a UTC time in ms since 1970: "yyyy-MM-dd HH:mm:ss.zzz UTC".
QByteArray textStampFrame(qint64 utcMs);
// A whole binary stamp frame: command 9 and 8 bytes of big-endian ms since 1970, escaped.
QByteArray binaryStampFrame(qint64 utcMs);

// A session log as the frames that arrived: the command-9 stamp frames of 8 time bytes that live
// reception puts before unstamped data frames are taken out again (the FEND before each stays).
QByteArray withoutArrivalStamps(const QByteArray& logged);

// A ground station's night: telemetry frames of the five layouts in turn, with random payload bytes
// around the fields, so FEND and FESC escapes occur as often as in real data, and a text stamp
// before every framesPerStamp-th of them (no stamps with 0). The same bytes for the same arguments.
struct NightLog {
    QByteArray bytes;
    qint64 frames = 0;  // stamps included
};
NightLog nightLog(int telemetryFrames, int framesPerStamp);

}  // namespace logbuilder
