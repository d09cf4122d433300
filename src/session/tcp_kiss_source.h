#pragma once

#include "session/byte_source.h"
#include "session/session_log.h"

#include <QByteArray>
#include <QTcpSocket>
#include <QTimer>

namespace tuvrak {

// Where a live source saves what it receives: a new session log per connection in folder, or,
// when file is set, every connection appended to that one file.
struct SessionLogPlace {
    QString folder;
    QString file;
};

// A KISS TCP server as a byte source. Every received byte goes to the session log before the
// session can read it. A lost connection interrupts the stream (after the bytes received before
// it have been read); with reconnecting on, the source retries after 1, 2, 4 ... at most 30 s
// and never ends by itself, otherwise it ends with the connection.
class TcpKissSource : public ByteSource {
    Q_OBJECT

public:
    TcpKissSource(const QString& host, quint16 port, SessionLogPlace logPlace, QObject* parent = nullptr);
    ~TcpKissSource() override;

    void setReconnecting(bool on) { reconnecting_ = on; }

    QString name() const override;
    bool open() override;
    qint64 read(char* data, qint64 maxSize) override;
    bool atEnd() const override;
    QString errorString() const override { return error_; }
    qint64 position() const override { return position_; }
    bool isLive() const override { return true; }
    QString logPath() const override { return logPath_; }

private:
    void connectNow();
    void onConnected();
    void onStateChanged(QAbstractSocket::SocketState state);
    void onConnectionEnded();
    void onSocketReadyRead();
    // Moves what the socket holds into the session log and the bytes waiting to be read.
    void takeFromSocket(qsizetype limit);
    void openLog();
    void saveToLog(QByteArrayView bytes);
    void deliverBreak();
    qsizetype readableBytes() const;

    const QString host_;
    const quint16 port_;
    const SessionLogPlace logPlace_;
    QString logPath_;  // the log of the bytes read now (the one file from the start)
    QTcpSocket socket_;
    QTimer retryTimer_;
    SessionLog log_;
    bool logFailureShown_ = false;
    bool reconnecting_ = false;
    bool everConnected_ = false;
    bool wasConnected_ = false;
    bool endQueued_ = false;  // the end of a connection attempt is handled once, after Qt's signals
    bool ended_ = false;
    int nextWaitSeconds_ = 1;
    QString error_;

    // Where a connection ended: an index into pending_, the reason, and the session log of the
    // bytes after it (logPath() changes when the break is delivered).
    struct Break {
        qsizetype at;
        QString reason;
        QString nextLogPath;
    };
    // Received and saved, not yet read: pending_[pendingStart_, end). Reads stop at the first
    // break until the session has been told of it.
    QByteArray pending_;
    qsizetype pendingStart_ = 0;
    QList<Break> breaks_;
    bool breakQueued_ = false;
    qint64 position_ = 0;
};

}  // namespace tuvrak
