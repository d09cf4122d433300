#pragma once

#include "session/byte_source.h"

#include <QTcpSocket>
#include <QTimer>

namespace tuvrak {

// A software modem's usual KISS port, used when none is given.
inline constexpr quint16 DefaultKissPort = 8001;

// A KISS TCP server as a byte source: each connection is a new live stream. A lost connection
// interrupts the stream after the bytes received before it; with reconnecting on, the source
// retries after 1, 2, 4 ... at most 30 s and never ends by itself, otherwise it ends with the
// connection. Saving what arrives is SessionLogSource's job.
class TcpKissSource : public ByteSource {
    Q_OBJECT

public:
    TcpKissSource(const QString& host, quint16 port, QObject* parent = nullptr);
    ~TcpKissSource() override;

    void setReconnecting(bool on) { reconnecting_ = on; }

    QString name() const override;
    bool open() override;
    qint64 read(char* data, qint64 maxSize) override;
    bool atEnd() const override;
    QString errorString() const override { return error_; }
    qint64 position() const override { return position_; }
    // Closes the connection; what the socket had received stays readable.
    bool endInput() override;

private:
    void connectNow();
    void onConnected();
    void onStateChanged(QAbstractSocket::SocketState state);
    void onError(QAbstractSocket::SocketError error);
    void onConnectionEnded();
    void closeWatch();

    const QString host_;
    const quint16 port_;
    QTcpSocket socket_;
    QTimer retryTimer_;
    bool reconnecting_ = false;
    bool everConnected_ = false;
    bool wasConnected_ = false;
    bool endQueued_ = false;  // the end of a connection attempt is handled once, after Qt's signals
    bool ended_ = false;
    bool resetByPeer_ = false;
    int watchFd_ = -1;  // a copy of the connection's descriptor, to read its TCP state after Qt closed it
    int nextWaitSeconds_ = 1;
    qint64 position_ = 0;
    QByteArray held_;  // received before endInput(), not yet read
    QString error_;
};

}  // namespace tuvrak
