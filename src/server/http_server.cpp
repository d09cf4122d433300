/*
 * Bridges libmicrohttpd's C callbacks to an HttpHandler. The library calls access first with no
 * context, and begin makes a shared RequestState and refuses slow or oversized requests. Later
 * calls append body chunks, and the last one hands the request to the handler and suspends the
 * connection until the reply, from any thread, resumes it and queue sends it. completed frees the
 * state and counts it out of inFlight_, which stop waits on after quiescing the daemon.
 */
#include "server/http_server.h"

#include "server/server_texts.h"

#include <QHostAddress>
#include <QThread>

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

namespace tuvrak {

namespace {
using Clock = std::chrono::steady_clock;

// Room for one request's header and the pieces of its body as they pass: a header larger than
// this is refused by the library before anything more is read.
constexpr size_t ConnectionMemory = 16 * 1024;
// Block size given to the library for a streamed answer's reads through readStream.
constexpr size_t StreamBlock = 32 * 1024;

// Kept as the socket context: idleSince restarts when each request completes, and servedOne limits
// the header-time check to a connection's first request.
struct ConnectionState {
    Clock::time_point idleSince = Clock::now();
    bool servedOne = false;
};

// One request, shared with whoever answers it later (a commit on another thread).
struct RequestState {
    HttpServer* server = nullptr;
    MHD_Connection* connection = nullptr;
    Clock::time_point start = Clock::now();
    HttpRequest request;
    QByteArray body;
    bool refused = false;  // answered before its body was read: the connection closes
    bool tooLarge = false;  // its body grew past the limit

    // Guards the fields below, which the reply and a stream's wake touch from other threads while
    // the library's thread reads them in access and readStream.
    std::mutex mutex;
    bool handled = false;  // given to the handler
    bool answered = false;
    bool suspended = false;  // waiting for its answer, or for its stream's bytes
    // A wake that came while the connection was not suspended; the next empty read consumes it
    // instead of suspending.
    bool wakePending = false;
    HttpAnswer answer;
};

ConnectionState* connectionState(MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<ConnectionState*>(info->socket_context) : nullptr;
}

// A streamed body's bytes as the stream gives them; the connection waits, suspended, while it has none.
ssize_t readStream(void* cls, uint64_t, char* buffer, size_t max)
{
    // cls is the heap shared_ptr made in queue and deleted by the response's free callback, which
    // keeps the state alive while the body streams.
    RequestState& s = **static_cast<std::shared_ptr<RequestState>*>(cls);
    const qint64 n = s.answer.stream->read(buffer, max);
    if (n < 0)
        return MHD_CONTENT_READER_END_OF_STREAM;
    if (n > 0)
        return ssize_t(n);
    std::lock_guard lock(s.mutex);
    // Done under the mutex the wake also takes, so a wake is either seen here as pending or finds
    // the connection already suspended and resumes it.
    if (!std::exchange(s.wakePending, false)) {
        s.suspended = true;
        MHD_suspend_connection(s.connection);
    }
    return 0;
}

MHD_Result queue(const HttpAnswer& answer, const std::shared_ptr<RequestState>& state)
{
    MHD_Response* response = nullptr;
    if (answer.stream) {
        response = MHD_create_response_from_callback(
            MHD_SIZE_UNKNOWN, StreamBlock, readStream, new std::shared_ptr<RequestState>(state),
            [](void* cls) { delete static_cast<std::shared_ptr<RequestState>*>(cls); });
    } else {
        response = MHD_create_response_from_buffer(size_t(answer.body.size()),
                                                   const_cast<char*>(answer.body.constData()), MHD_RESPMEM_MUST_COPY);
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.constData());
    for (const auto& [name, value] : answer.headers)
        MHD_add_response_header(response, name.constData(), value.constData());
    // A refused request's body was never read, so the connection is not kept for another request.
    if (state->refused)
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result result = MHD_queue_response(state->connection, unsigned(answer.status), response);
    MHD_destroy_response(response);
    return result;
}

// Adds each header's key, value and four bytes for ": " and CRLF; "Host: a" counts 4 + 1 + 4 = 9.
MHD_Result sumHeader(void* cls, MHD_ValueKind, const char* key, const char* value)
{
    *static_cast<size_t*>(cls) += strlen(key) + (value ? strlen(value) : 0) + 4;
    return MHD_YES;
}

MHD_Result addArgument(void* cls, MHD_ValueKind, const char* key, const char* value)
{
    // A key without a value becomes an empty field; query arguments go in before the body is
    // parsed, so body fields replace them.
    static_cast<FormFields*>(cls)->add(key, value ? QByteArray(value) : QByteArray());
    return MHD_YES;
}
}  // namespace

HttpAnswer HttpAnswer::text(int status, const QString& line)
{
    HttpAnswer answer;
    answer.status = status;
    answer.body = line.toUtf8() + '\n';
    return answer;
}

struct HttpCallbacks {
    static MHD_Result access(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                             const char* upload, size_t* uploadSize, void** context)
    {
        auto& server = *static_cast<HttpServer*>(cls);
        const HttpLimits& limits = server.limits_;
        // A null context marks a request's first call: its state is made and inFlight_ counted up
        // here, and completed undoes both.
        if (!*context) {
            auto state = std::make_shared<RequestState>();
            state->server = &server;
            state->connection = connection;
            *context = new std::shared_ptr<RequestState>(state);
            ++server.inFlight_;
            return begin(server, state, url, method);
        }
        const std::shared_ptr<RequestState>& shared = *static_cast<std::shared_ptr<RequestState>*>(*context);
        RequestState& state = *shared;
        if (state.refused) {
            *uploadSize = 0;
            return MHD_YES;
        }
        // Each chunk is marked consumed by setting uploadSize to 0. With a 16384-byte limit, 16000
        // kept and a 500-byte chunk, 16500 exceeds it and nothing further is kept.
        if (*uploadSize > 0) {
            // A body without a length that grows past the limit is read to its end and dropped,
            // never kept; the library cannot answer in the middle of it.
            if (state.body.size() + qsizetype(*uploadSize) > limits.bodyBytes)
                state.tooLarge = true;
            if (!state.tooLarge)
                state.body.append(upload, qsizetype(*uploadSize));
            *uploadSize = 0;
            return MHD_YES;
        }
        // Reached on the call after the whole body was drained, when an answer can be queued.
        if (state.tooLarge) {
            state.refused = true;
            return queue(HttpAnswer::text(413, servertexts::bodyTooLarge(limits.bodyBytes / 1024)), shared);
        }
        // The lock is dropped around hand because the reply may run inside the handler and takes
        // the same mutex; a reply already given there is queued at once rather than suspended.
        std::unique_lock lock(state.mutex);
        if (!state.handled) {
            state.handled = true;
            lock.unlock();
            hand(server, shared);
            lock.lock();
            if (!state.answered) {
                state.suspended = true;
                MHD_suspend_connection(connection);
                return MHD_YES;
            }
        }
        if (!state.answered)
            return MHD_YES;
        // A timeout of 0 turns off the library's idle timeout for this connection.
        if (state.answer.endless)
            MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, 0u);
        return queue(state.answer, shared);
    }

    // Runs on a request's first call, before any body: each failed check marks it refused and
    // queues its error at once; otherwise it records the query arguments and the Origin header.
    static MHD_Result begin(HttpServer& server, const std::shared_ptr<RequestState>& shared, const char* url,
                            const char* method)
    {
        RequestState& state = *shared;
        const HttpLimits& limits = server.limits_;
        MHD_Connection* connection = state.connection;
        state.request.method = method;
        state.request.path = url;
        ConnectionState* place = connectionState(connection);
        // The library times a connection out after a pause of its timeout; the first request's
        // whole header is also held to the header time.
        if (place && !place->servedOne
            && Clock::now() - place->idleSince > std::chrono::seconds(limits.headerSeconds)) {
            state.refused = true;
            return queue(HttpAnswer::text(408, servertexts::headerTooSlow(limits.headerSeconds)), shared);
        }
        if (place)
            place->servedOne = true;
        // From the first header on, the keep-alive idle time replaces the header time set when the
        // connection started.
        MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, unsigned(limits.idleSeconds));
        // 12 covers the request line's two spaces, "HTTP/1.1" and CRLF.
        size_t headerBytes = strlen(url) + strlen(method) + 12;
        MHD_get_connection_values(connection, MHD_HEADER_KIND, sumHeader, &headerBytes);
        MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, sumHeader, &headerBytes);
        if (headerBytes > size_t(limits.headerBytes)) {
            state.refused = true;
            return queue(HttpAnswer::text(431, servertexts::headerTooLarge(limits.headerBytes / 1024)), shared);
        }
        const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
        // toLongLong gives 0 for a value that is not a number, so such a length passes here and
        // only the size check in access applies.
        if (length && QByteArray(length).toLongLong() > limits.bodyBytes) {
            state.refused = true;
            return queue(HttpAnswer::text(413, servertexts::bodyTooLarge(limits.bodyBytes / 1024)), shared);
        }
        MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, addArgument, &state.request.fields);
        state.request.origin = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Origin");
        return MHD_YES;
    }

    // Gives the whole request to the handler; its reply may come at once or from another thread.
    static void hand(HttpServer& server, const std::shared_ptr<RequestState>& shared)
    {
        RequestState& state = *shared;
        if (!state.body.isEmpty())
            state.request.formEncoded = state.request.fields.parse(state.body);
        // The reply captures the shared state, so it stays alive until the handler answers even
        // after the request completed.
        server.handler_.handle(state.request, [shared](HttpAnswer answer) {
            std::lock_guard lock(shared->mutex);
            if (answer.stream) {
                // Only a weak_ptr: the stream lives inside the state's answer, so a strong capture
                // would keep the state alive through itself.
                std::weak_ptr<RequestState> weak = shared;
                answer.stream->setWake([weak] {
                    const auto s = weak.lock();
                    if (!s)
                        return;
                    std::lock_guard wakeLock(s->mutex);
                    if (std::exchange(s->suspended, false))
                        MHD_resume_connection(s->connection);
                    else
                        s->wakePending = true;
                });
            }
            shared->answer = std::move(answer);
            shared->answered = true;
            // Resumes only a connection that access or readStream suspended; a reply given inside
            // handle leaves access to queue it.
            if (std::exchange(shared->suspended, false))
                MHD_resume_connection(shared->connection);
        });
    }

    // Called however a request ends; the time reported runs from its state's creation on the first
    // call.
    static void completed(void* cls, MHD_Connection*, void** context, MHD_RequestTerminationCode)
    {
        auto* shared = static_cast<std::shared_ptr<RequestState>*>(*context);
        if (!shared)
            return;
        auto& server = *static_cast<HttpServer*>(cls);
        server.handler_.answered(std::chrono::duration<double>(Clock::now() - (*shared)->start).count());
        if (ConnectionState* place = connectionState((*shared)->connection))
            place->idleSince = Clock::now();
        delete shared;
        *context = nullptr;
        --server.inFlight_;
    }

    // STARTED makes the connection's state and sets the header timeout; any other notification
    // frees it.
    static void connection(void* cls, MHD_Connection* connection, void** socketContext,
                           MHD_ConnectionNotificationCode code)
    {
        auto& server = *static_cast<HttpServer*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            *socketContext = new ConnectionState;
            MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT,
                                      unsigned(server.limits_.headerSeconds));
        } else {
            delete static_cast<ConnectionState*>(*socketContext);
            *socketContext = nullptr;
        }
    }
};

HttpServer::HttpServer(HttpHandler& handler, HttpLimits limits)
    : handler_(handler)
    , limits_(limits)
{
}

HttpServer::~HttpServer()
{
    stop(0);
}

// Splits at the last colon so an IPv6 host keeps its own colons: "[::1]:8080" gives host "::1" and
// port 8080. localhost is the only name accepted.
bool HttpServer::listen(const QString& hostPort, QString* error)
{
    const qsizetype colon = hostPort.lastIndexOf(QLatin1Char(':'));
    QString host = hostPort.left(colon);
    bool portOk = false;
    const uint port = hostPort.mid(colon + 1).toUInt(&portOk);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (host == QLatin1String("localhost"))
        host = QStringLiteral("127.0.0.1");
    const QHostAddress address(host);
    if (colon < 0 || !portOk || port > 65535 || address.isNull()) {
        *error = QStringLiteral("%1 is not HOST:PORT with a numeric address (IPv6 in brackets)").arg(hostPort);
        return false;
    }
    sockaddr_storage socket{};
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    if (v6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&socket);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(quint16(port));
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        memcpy(&in6->sin6_addr, bytes.c, 16);
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&socket);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(quint16(port));
        in4->sin_addr.s_addr = htonl(address.toIPv4Address());
    }
    // Suspend and resume must be allowed for access and readStream to park connections.
    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME;
    if (v6)
        flags |= MHD_USE_IPv6;
    daemon_ =
        MHD_start_daemon(flags, quint16(port), nullptr, nullptr, &HttpCallbacks::access, this, MHD_OPTION_SOCK_ADDR,
                         &socket, MHD_OPTION_THREAD_POOL_SIZE, unsigned(limits_.threads), MHD_OPTION_CONNECTION_LIMIT,
                         unsigned(limits_.connections), MHD_OPTION_CONNECTION_MEMORY_LIMIT, ConnectionMemory,
                         MHD_OPTION_CONNECTION_TIMEOUT, unsigned(limits_.idleSeconds),
                         MHD_OPTION_LISTENING_ADDRESS_REUSE, 1u, MHD_OPTION_NOTIFY_COMPLETED, &HttpCallbacks::completed,
                         this, MHD_OPTION_NOTIFY_CONNECTION, &HttpCallbacks::connection, this, MHD_OPTION_END);
    if (!daemon_) {
        *error = QStringLiteral("cannot listen on %1: %2").arg(hostPort, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // Reads back the bound port, so a port of 0 shows the one the system chose.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    const QString shown = v6 ? QLatin1Char('[') + address.toString() + QLatin1Char(']') : address.toString();
    address_ = QStringLiteral("http://%1:%2").arg(shown).arg(info ? info->port : port);
    return true;
}

// Quiescing stops new connections and returns the listening socket, closed here; then it polls
// every 10 ms until no request is in flight or waitMs passes, and stops the daemon. The destructor
// passes 0, so it does not wait.
void HttpServer::stop(int waitMs)
{
    if (!daemon_)
        return;
    const MHD_socket listening = MHD_quiesce_daemon(daemon_);
    if (listening != MHD_INVALID_SOCKET)
        close(listening);
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    while (inFlight_ > 0 && Clock::now() < deadline)
        QThread::msleep(10);
    MHD_stop_daemon(daemon_);
    // Cleared so a later stop, such as the destructor's, returns at once.
    daemon_ = nullptr;
}

}  // namespace tuvrak
