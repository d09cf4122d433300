#include "log_builder.h"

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

QByteArray telemetryContent(int frameLength)
{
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

}  // namespace logbuilder
