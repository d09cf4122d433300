#include "session/tcp_kiss_source.h"

#include "session/live_texts.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <limits>

namespace tuvrak {

namespace {
constexpr int MaxWaitSeconds = 30;
// Bounds what waits in memory while the session is busy: beyond it the socket stops reading and
// TCP holds the sender back.
constexpr qint64 SocketBufferBytes = 1 << 20;
constexpr qsizetype MaxPendingBytes = 4 << 20;
constexpr qint64 ChunkBytes = 256 * 1024;
}  // namespace

TcpKissSource::TcpKissSource(const QString& host, quint16 port, SessionLogPlace logPlace, QObject* parent)
    : ByteSource(parent)
    , host_(host)
    , port_(port)
    , logPlace_(std::move(logPlace))
    , logPath_(logPlace_.file)
{
    retryTimer_.setSingleShot(true);
    socket_.setReadBufferSize(SocketBufferBytes);
    connect(&retryTimer_, &QTimer::timeout, this, &TcpKissSource::connectNow);
    connect(&socket_, &QTcpSocket::connected, this, &TcpKissSource::onConnected);
    connect(&socket_, &QTcpSocket::readyRead, this, &TcpKissSource::onSocketReadyRead);
    connect(&socket_, &QTcpSocket::stateChanged, this, &TcpKissSource::onStateChanged);
}

TcpKissSource::~TcpKissSource()
{
    // The socket outlives the members its slots use while it aborts.
    QObject::disconnect(&socket_, nullptr, this, nullptr);
}

QString TcpKissSource::name() const
{
    return livetexts::hostPort(host_, port_);
}

bool TcpKissSource::open()
{
    connectNow();
    return true;
}

void TcpKissSource::connectNow()
{
    endQueued_ = false;
    socket_.connectToHost(host_, port_);
}

void TcpKissSource::onConnected()
{
    everConnected_ = true;
    wasConnected_ = true;
    nextWaitSeconds_ = 1;
    openLog();
    emit notice(livetexts::connected(name(), log_.isOpen() ? log_.path() : QString()));
}

void TcpKissSource::openLog()
{
    const bool opened = logPlace_.file.isEmpty()
                            ? log_.openNew(logPlace_.folder, QDateTime::currentDateTimeUtc())
                            : log_.openAppending(logPlace_.file);
    if (opened && !breaks_.isEmpty())
        breaks_.last().nextLogPath = log_.path();
    else if (opened)
        logPath_ = log_.path();
    else
        emit notice(livetexts::sessionLogFailed(log_.path(), log_.errorString()));
}

void TcpKissSource::saveToLog(QByteArrayView bytes)
{
    if (log_.isOpen() && !log_.append(bytes))
        emit notice(livetexts::sessionLogFailed(log_.path(), log_.errorString()));
}

void TcpKissSource::onStateChanged(QAbstractSocket::SocketState state)
{
    // Qt reports a failed attempt by a state change and an error in either order: both are in
    // place once the event loop comes back.
    if (state != QAbstractSocket::UnconnectedState || endQueued_)
        return;
    endQueued_ = true;
    QTimer::singleShot(0, this, &TcpKissSource::onConnectionEnded);
}

void TcpKissSource::onConnectionEnded()
{
    error_ = socket_.errorString();
    takeFromSocket(std::numeric_limits<qsizetype>::max());
    log_.close();
    if (wasConnected_) {
        wasConnected_ = false;
        breaks_.append({pending_.size(), error_, {}});
    }
    if (reconnecting_) {
        const int wait = nextWaitSeconds_;
        nextWaitSeconds_ = std::min(2 * wait, MaxWaitSeconds);
        emit notice(livetexts::retrying(name(), error_, wait));
        retryTimer_.start(wait * 1000);
    } else {
        ended_ = true;
        if (everConnected_)
            emit notice(livetexts::connectionEnded(name(), error_));
        else
            emit failed(error_);
    }
    if (!breaks_.isEmpty() && readableBytes() == 0 && !breakQueued_) {
        breakQueued_ = true;
        QTimer::singleShot(0, this, &TcpKissSource::deliverBreak);
    } else if (readableBytes() > 0 || atEnd()) {
        emit readyRead();
    }
}

void TcpKissSource::onSocketReadyRead()
{
    takeFromSocket(MaxPendingBytes);
    if (readableBytes() > 0)
        emit readyRead();
}

void TcpKissSource::takeFromSocket(qsizetype limit)
{
    if (pendingStart_ > 0) {
        pending_.remove(0, pendingStart_);
        for (Break& b : breaks_)
            b.at -= pendingStart_;
        pendingStart_ = 0;
    }
    while (pending_.size() < limit && socket_.bytesAvailable() > 0) {
        const QByteArray chunk = socket_.read(ChunkBytes);
        if (chunk.isEmpty())
            break;
        saveToLog(chunk);
        pending_.append(chunk);
    }
}

qsizetype TcpKissSource::readableBytes() const
{
    const qsizetype end = breaks_.isEmpty() ? pending_.size() : breaks_.first().at;
    return end - pendingStart_;
}

qint64 TcpKissSource::read(char* data, qint64 maxSize)
{
    if (readableBytes() == 0 && breaks_.isEmpty())
        takeFromSocket(MaxPendingBytes);
    const qsizetype n = std::min<qsizetype>(static_cast<qsizetype>(maxSize), readableBytes());
    if (n > 0) {
        std::memcpy(data, pending_.constData() + pendingStart_, static_cast<size_t>(n));
        pendingStart_ += n;
        position_ += n;
    }
    // The break reaches the session only after every byte before it, never inside its own read.
    if (!breaks_.isEmpty() && readableBytes() == 0 && !breakQueued_) {
        breakQueued_ = true;
        QTimer::singleShot(0, this, &TcpKissSource::deliverBreak);
    }
    return n;
}

void TcpKissSource::deliverBreak()
{
    breakQueued_ = false;
    if (breaks_.isEmpty())
        return;
    const Break delivered = breaks_.takeFirst();
    if (!delivered.nextLogPath.isEmpty())
        logPath_ = delivered.nextLogPath;
    emit interrupted(delivered.reason);
    if (!breaks_.isEmpty() && readableBytes() == 0) {
        breakQueued_ = true;
        QTimer::singleShot(0, this, &TcpKissSource::deliverBreak);
    } else if (readableBytes() > 0 || socket_.bytesAvailable() > 0 || atEnd()) {
        emit readyRead();
    }
}

bool TcpKissSource::atEnd() const
{
    return ended_ && breaks_.isEmpty() && pending_.size() == pendingStart_ && socket_.bytesAvailable() == 0;
}

}  // namespace tuvrak
