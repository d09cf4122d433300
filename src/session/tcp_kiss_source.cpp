#include "session/tcp_kiss_source.h"

#include "session/live_texts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace tuvrak {

namespace {
constexpr int MaxWaitSeconds = 30;
// Bounds what waits in memory while the session is busy: beyond it the socket stops reading and
// TCP holds the sender back.
constexpr qint64 SocketBufferBytes = 1 << 20;
}  // namespace

TcpKissSource::TcpKissSource(const QString& host, quint16 port, QObject* parent)
    : ByteSource(parent)
    , host_(host)
    , port_(port)
{
    retryTimer_.setSingleShot(true);
    socket_.setReadBufferSize(SocketBufferBytes);
    connect(&retryTimer_, &QTimer::timeout, this, &TcpKissSource::connectNow);
    connect(&socket_, &QTcpSocket::connected, this, &TcpKissSource::onConnected);
    connect(&socket_, &QTcpSocket::readyRead, this, &TcpKissSource::readyRead);
    connect(&socket_, &QTcpSocket::stateChanged, this, &TcpKissSource::onStateChanged);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &TcpKissSource::onError);
}

TcpKissSource::~TcpKissSource()
{
    // The socket outlives the members its slots use while it aborts.
    QObject::disconnect(&socket_, nullptr, this, nullptr);
    closeWatch();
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
    closeWatch();
    watchFd_ = ::fcntl(int(socket_.socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    everConnected_ = true;
    wasConnected_ = true;
    nextWaitSeconds_ = 1;
    emit streamStarted(QString(), true);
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

void TcpKissSource::onError(QAbstractSocket::SocketError error)
{
    // Qt names a reset as it names an orderly close, and has closed its descriptor by now. The
    // copy kept since the connection was made tells them apart: a peer that closed leaves the
    // connection waiting for our close, a reset has ended it.
    tcp_info info{};
    socklen_t size = sizeof info;
    resetByPeer_ = error == QAbstractSocket::RemoteHostClosedError && watchFd_ >= 0
        && ::getsockopt(watchFd_, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 && info.tcpi_state == TCP_CLOSE;
}

void TcpKissSource::closeWatch()
{
    if (watchFd_ >= 0)
        ::close(std::exchange(watchFd_, -1));
}

void TcpKissSource::onConnectionEnded()
{
    const bool reset = std::exchange(resetByPeer_, false);
    closeWatch();
    error_ = reset ? QString::fromLocal8Bit(std::strerror(ECONNRESET)) : socket_.errorString();
    // What the socket still holds stays readable until the next attempt, so the session reads it
    // before it acts on the break.
    if (std::exchange(wasConnected_, false))
        emit interrupted(error_);
    if (reconnecting_) {
        const int wait = nextWaitSeconds_;
        nextWaitSeconds_ = std::min(2 * wait, MaxWaitSeconds);
        emit notice(livetexts::retrying(name(), error_, wait));
        retryTimer_.start(wait * 1000);
        return;
    }
    ended_ = true;
    // An orderly close ends a pass; a reset, like a connection never made, is a failure.
    if (everConnected_ && !reset)
        emit notice(livetexts::connectionEnded(name(), error_));
    else
        emit failed(error_);
    emit readyRead();
}

bool TcpKissSource::endInput()
{
    // At most the socket's read buffer: what the system holds beyond it has not been received.
    if (socket_.isOpen())
        held_ = socket_.read(socket_.bytesAvailable());
    QObject::disconnect(&socket_, nullptr, this, nullptr);
    socket_.abort();
    closeWatch();
    retryTimer_.stop();
    ended_ = true;
    return true;
}

qint64 TcpKissSource::read(char* data, qint64 maxSize)
{
    qint64 n = 0;
    if (!held_.isEmpty()) {
        n = std::min<qint64>(maxSize, held_.size());
        std::memcpy(data, held_.constData(), static_cast<size_t>(n));
        held_.remove(0, n);
    } else if (socket_.isOpen()) {
        n = std::max<qint64>(socket_.read(data, maxSize), 0);
    }
    position_ += n;
    return n;
}

bool TcpKissSource::atEnd() const
{
    return ended_ && held_.isEmpty() && socket_.bytesAvailable() == 0;
}

}  // namespace tuvrak
