/*
 * Splits a --kiss value into host and port: brackets hold an IPv6 address, exactly one colon
 * outside brackets parts off a port, and otherwise the whole text is the host with
 * DefaultKissPort. A given port must be 1 to 65535 and the host must not be empty.
 */
#include "host_port.h"

#include "session/tcp_kiss_source.h"

namespace tuvrak {

bool splitHostPort(const QString& text, QString& host, quint16& port)
{
    host = text;
    QString portText;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0 || (close + 1 < text.size() && text[close + 1] != QLatin1Char(':')))
            return false;
        host = text.mid(1, close - 1);
        portText = text.mid(close + 2);
        if (close + 1 < text.size() && portText.isEmpty())
            return false;
    } else if (text.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        host = text.left(colon);
        portText = text.mid(colon + 1);
        if (portText.isEmpty())
            return false;
    }
    port = DefaultKissPort;
    if (!portText.isEmpty()) {
        bool ok = false;
        const uint number = portText.toUInt(&ok);
        if (!ok || number == 0 || number > 65535)
            return false;
        port = static_cast<quint16>(number);
    }
    return !host.isEmpty();
}

}  // namespace tuvrak
