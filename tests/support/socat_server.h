#pragma once

#include "live_wait.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

#include <algorithm>
#include <functional>

namespace tuvrak {

// True while something listens on the loopback port (without connecting, which would take the
// one connection a socat server accepts).
inline bool isListening(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray local = QByteArray("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine()) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[1] == local && fields[3] == "0A")
            return true;
    }
    return false;
}

inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// A real KISS server: socat hands what the test writes to its standard input to the one client it accepts,
// and closes the connection when that input ends.
class SocatServer {
public:
    bool start(quint16 port)
    {
        process_.start(QStringLiteral("socat"),
                       {QStringLiteral("-u"), QStringLiteral("STDIN"),
                        QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(port)});
        return process_.waitForStarted(WaitLimitMs) && waitUntil([port] { return isListening(port); });
    }
    void send(const QByteArray& bytes)
    {
        send(bytes, 1 << 20, [](qsizetype) { return true; });
    }
    // Writes bytes in pieces; after each, waits until arrived(the count of bytes written so far)
    // holds, so each piece reaches the client on its own. False when one did not arrive.
    bool send(const QByteArray& bytes, qsizetype pieceSize, const std::function<bool(qsizetype)>& arrived)
    {
        for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
            process_.write(bytes.mid(at, pieceSize));
            process_.waitForBytesWritten(WaitLimitMs);
            if (!waitUntil([&] { return arrived(std::min(at + pieceSize, bytes.size())); }))
                return false;
        }
        return true;
    }
    bool close()
    {
        process_.closeWriteChannel();
        return process_.waitForFinished(WaitLimitMs);
    }

private:
    QProcess process_;
};

}  // namespace tuvrak
