/*
 * Runs a loopback HTTP server for tests. Bytes from each connection gather in a per-socket buffer
 * until a whole request is in, meaning the headers plus the body their Content-Length announces.
 * Each body is then recorded and the next scripted answer is written back. Answers are taken from
 * the front while more than one is left, so the last one repeats for every later request. Sockets
 * are parented to the peer, and each socket's buffer is dropped when it disconnects.
 */
#include "scripted_peer.h"

#include <QTcpSocket>

ScriptedPeer::ScriptedPeer()
{
    // No port is given, so the system picks a free one; url() reads it back through serverPort().
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several connections, so the loop drains every
        // pending one.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // Drops the partial bytes of the closed connection along with it.
                received_.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

QString ScriptedPeer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/api/telemetry/").arg(server_.serverPort());
}

// Each request whole (its headers, then the body they announce) before its answer.
void ScriptedPeer::serve(QTcpSocket* socket)
{
    // operator[] creates an empty buffer the first time a socket sends data.
    QByteArray& received = received_[socket];
    received += socket->readAll();
    // One read can hold several requests, so each whole one is answered before waiting for more
    // bytes.
    for (;;) {
        const qsizetype headerEnd = received.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        qsizetype length = 0;
        // Header names match case-insensitively, and 15 is the length of "content-length:".
        // Splitting on '\n' leaves a trailing '\r' that trimmed() removes. Without the header, the
        // body length is 0.
        for (const QByteArray& line : received.left(headerEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // Example: if the headers end at offset 100 with Content-Length 20, the request is whole
        // once 124 bytes are buffered.
        if (received.size() < headerEnd + 4 + length)
            return;
        bodies_.append(received.mid(headerEnd + 4, length));
        received.remove(0, headerEnd + 4 + length);
        // With the script [429, 201], the first request takes the 429 and leaves [201], which
        // every later request gets. The list must never be empty.
        const Answer answer = answers_.size() > 1 ? answers_.takeFirst() : answers_.first();
        socket->write("HTTP/1.1 " + QByteArray::number(answer.status)
                      + " Answer\r\nContent-Length: " + QByteArray::number(answer.body.size())
                      + "\r\nContent-Type: text/plain\r\n" + answer.headers + "\r\n" + answer.body);
    }
}
