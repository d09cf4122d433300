#pragma once

#include "server/form_fields.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct MHD_Daemon;

namespace tuvrak {

struct HttpRequest {
    QByteArray method;
    QByteArray path;  // without the query string
    FormFields fields;  // the query string's, then those of a form-encoded body over them
    QByteArray origin;  // the Origin header of a page on another site; empty when none came
    bool formEncoded = true;  // false when the body is no form encoding
};

// A body sent as it comes (chunked): the archive's CSV a slice at a time, an event stream.
class BodyStream {
public:
    virtual ~BodyStream() = default;
    // Up to max bytes into out; 0 when none are ready (wake, given before, is called when some
    // are), -1 at the end.
    virtual qint64 read(char* out, size_t max) = 0;
    virtual void setWake(std::function<void()> wake) = 0;
};

struct HttpAnswer {
    int status = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    std::shared_ptr<BodyStream> stream;  // instead of body
    bool endless = false;  // an event stream: no idle timeout

    // A one-line text answer: a reason, or "ok".
    static HttpAnswer text(int status, const QString& line);
};

// Answers once, from any thread.
using HttpReply = std::function<void(HttpAnswer)>;

class HttpHandler {
public:
    virtual ~HttpHandler() = default;
    virtual void handle(const HttpRequest& request, HttpReply reply) = 0;
    // A request was answered this long after its header had arrived.
    virtual void answered(double seconds) = 0;
};

struct HttpLimits {
    int connections = 2048;
    int bodyBytes = 16 * 1024;
    int headerBytes = 8 * 1024;
    int headerSeconds = 10;  // to send a connection's first request header
    int idleSeconds = 60;  // between requests on a kept-alive connection
    int threads = 4;
};

// HTTP/1.1 with keep-alive on libmicrohttpd's threads. Bodies and headers over their limits are
// refused (413, 431) before they are buffered, the connections are capped, and a request whose
// answer takes time (a commit) holds no thread while it waits.
class HttpServer {
public:
    HttpServer(HttpHandler& handler, HttpLimits limits);
    ~HttpServer();

    // hostPort: "127.0.0.1:8080", "[::1]:8080", "localhost:0" (any free port). False and the reason.
    bool listen(const QString& hostPort, QString* error);
    // "http://127.0.0.1:8080", with the port bound.
    QString address() const { return address_; }
    // Takes no new connections; waits (at most waitMs) until the requests in flight are answered,
    // then closes every connection.
    void stop(int waitMs);

private:
    friend struct HttpCallbacks;

    HttpHandler& handler_;
    const HttpLimits limits_;
    MHD_Daemon* daemon_ = nullptr;
    QString address_;
    std::atomic<int> inFlight_{0};  // requests begun and not yet answered and sent
};

}  // namespace tuvrak
