/*
 * Builds the one-line reasons the server answers with. Each function fills one fixed English
 * sentence; any that repeats a value the client sent passes it through quoted first, so an answer
 * never carries control bytes or more than 40 characters of it.
 */
#pragma once

#include <QByteArrayView>
#include <QString>

// The reasons the server answers with, one line each: what a station's operator reads in its log.
namespace tuvrak::servertexts {

// A value as the answer quotes it: at most 40 printable ASCII characters.
inline QString quoted(QByteArrayView value)
{
    QString text;
    // Only the first 40 bytes are looked at. Any byte outside 0x20 to 0x7e becomes "?", so a
    // character of several UTF-8 bytes shows as several question marks.
    for (const char c : value.first(std::min<qsizetype>(value.size(), 40)))
        text += c >= 0x20 && c < 0x7f ? QChar::fromLatin1(c) : QChar(u'?');
    // A cut value ends in an ellipsis inside the closing quote: 41 bytes show as 40 characters,
    // then the ellipsis and the quote.
    return QLatin1Char('"') + text + (value.size() > 40 ? QLatin1String("…\"") : QLatin1String("\""));
}

inline QString missing(const char* field)
{
    return QStringLiteral("%1 is missing").arg(QLatin1String(field));
}
inline QString notForm()
{
    return QStringLiteral("the request is not form-encoded (a % without two hex digits)");
}
inline QString notHex()
{
    return QStringLiteral("frame is not hexadecimal");
}
inline QString oddHex()
{
    return QStringLiteral("frame has an odd number of hex digits");
}
inline QString notTelemetry(qsizetype bytes)
{
    return QStringLiteral("frame is no Tuvrak-1 telemetry frame (%1 bytes)").arg(bytes);
}
inline QString notATime(const char* field, QByteArrayView value)
{
    return QStringLiteral("%1 %2 is not an ISO 8601 UTC time").arg(QLatin1String(field), quoted(value));
}
inline QString inTheFuture()
{
    return QStringLiteral("timestamp lies more than a day in the future");
}
inline QString otherSatellite(QByteArrayView given, int expected)
{
    return QStringLiteral("noradID %1 is not this satellite's (%2)").arg(quoted(given)).arg(expected);
}
inline QString notACoordinate(const char* field, QByteArrayView value)
{
    // The field's name fills both places: "latitude "x" is not a latitude in degrees".
    return QStringLiteral("%1 %2 is not a %1 in degrees").arg(QLatin1String(field), quoted(value));
}
inline QString sourceTooLong(int most)
{
    return QStringLiteral("source is longer than %1 characters").arg(most);
}
inline QString bodyTooLarge(int kib)
{
    return QStringLiteral("the body is larger than %1 KiB").arg(kib);
}
inline QString headerTooLarge(int kib)
{
    return QStringLiteral("the request's header is larger than %1 KiB").arg(kib);
}
inline QString headerTooSlow(int seconds)
{
    return QStringLiteral("the request's header took longer than %1 s").arg(seconds);
}
inline QString openPathClosed()
{
    return QStringLiteral("this server takes submissions only at a station's own URL");
}
inline QString unknownToken()
{
    return QStringLiteral("this submission URL is not known");
}
inline QString tooFast(int retryAfter)
{
    return QStringLiteral("too many frames; retry after %1 s").arg(retryAfter);
}
inline QString archiveUnavailable(const QString& reason)
{
    return QStringLiteral("the archive cannot be written now: %1").arg(reason);
}
inline QString shuttingDown()
{
    return QStringLiteral("the server is shutting down");
}
inline QString notFound()
{
    return QStringLiteral("no such resource");
}
inline QString methodNotAllowed()
{
    return QStringLiteral("method not allowed here");
}
inline QString badParameter(const char* name, QByteArrayView value)
{
    // The reason the read API gives for any query parameter it cannot take.
    return QStringLiteral("%1 %2 is not valid").arg(QLatin1String(name), quoted(value));
}
inline QString archiveUnreadable(const QString& reason)
{
    return QStringLiteral("the archive cannot be read now: %1").arg(reason);
}

}  // namespace tuvrak::servertexts
