/*
 * Drives loopback HTTP/1.1 load over raw blocking sockets. runHttpLoad starts one thread per
 * client; each sends POSTs built by postRequest on a keep-alive connection from connectTo and
 * reads each answer with readAnswer, whose buffer carries any bytes read past one answer over to
 * the next. Each thread tallies into its own HttpLoadResult and merges it under a mutex once it
 * ends, except its status list, which it writes in its own preset slot. postLargeBody holds the
 * body back while the server might answer the headers alone, and IdleConnections keeps sockets
 * open after one GET each.
 */
#include "http_load.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// With RetryPause, 600 retries of 100 ms make the minute of 503s after which a client gives up.
constexpr auto RetryPause = std::chrono::milliseconds(100);
constexpr int MostRetries = 600;

// The host is read by inet_pton as a dotted IPv4 address, with no name lookup; the result is a
// connected descriptor or -1.
int connectTo(const std::string& host, int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    // TCP_NODELAY sends each small request at once instead of holding it back under Nagle's
    // algorithm, which would add to the measured latency.
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// send may take only part of the data, so the loop continues from where it stopped; MSG_NOSIGNAL
// turns a write to a closed peer into a failed send instead of SIGPIPE, and 0 or less counts as
// failure.
bool sendAll(int fd, const std::string& data)
{
    for (size_t sent = 0; sent < data.size();) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// The status of one answer, its body read and dropped; 0 when the connection broke. *closing: the
// server closes the connection after it.
int readAnswer(int fd, std::string& buffer, bool* closing = nullptr)
{
    size_t headerEnd;
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        char chunk[4096];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return 0;
        buffer.append(chunk, size_t(n));
    }
    // Offset 9 skips "HTTP/1.1 ", so "HTTP/1.1 503 Service Unavailable" gives 503.
    const int status = std::atoi(buffer.c_str() + 9);
    size_t length = 0;
    const std::string head = buffer.substr(0, headerEnd);
    // An answer with neither spelling is taken to have no body.
    for (const char* name : {"Content-Length:", "content-length:"}) {
        if (const size_t at = head.find(name); at != std::string::npos)
            length = size_t(std::atol(head.c_str() + at + std::strlen(name)));
    }
    if (closing) {
        *closing =
            head.find("Connection: close") != std::string::npos || head.find("connection: close") != std::string::npos;
    }
    // For headers ending at offset 100 and Content-Length 20, total is 100 + 4 + 20 = 124 bytes.
    const size_t total = headerEnd + 4 + length;
    while (buffer.size() < total) {
        char chunk[4096];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return 0;
        buffer.append(chunk, size_t(n));
    }
    // Only this answer's bytes go; anything read past it stays for the next call.
    buffer.erase(0, total);
    return status;
}

}  // namespace

// p is in percent, e.g. 99 of 10 latencies gives index 9, the largest; nth_element works on a
// copy, so latencyMs keeps its order.
double HttpLoadResult::percentileMs(double p) const
{
    if (latencyMs.empty())
        return 0;
    std::vector<double> sorted = latencyMs;
    const size_t at = std::min(sorted.size() - 1, size_t(p / 100.0 * double(sorted.size())));
    std::nth_element(sorted.begin(), sorted.begin() + long(at), sorted.end());
    return sorted[at];
}

std::string postRequest(const std::string& host, const std::string& target, size_t bodyBytes)
{
    return "POST " + target + " HTTP/1.1\r\nHost: " + host
        + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(bodyBytes)
        + "\r\n\r\n";
}

HttpLoadResult runHttpLoad(const std::string& host, int port, int clients, int requestsPerClient,
                           const std::string& target, const std::function<std::string(int, int)>& body,
                           const HttpLoadOptions& options)
{
    HttpLoadResult result;
    // Sized before any thread starts, so each thread's reference to its slot stays valid.
    result.statuses.resize(size_t(clients));
    std::mutex mutex;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            HttpLoadResult mine;
            std::vector<int>& statuses = result.statuses[size_t(c)];
            std::string buffer;
            int fd = connectTo(host, port);
            int retries = 0;  // of the request being sent
            for (int i = 0; i < requestsPerClient && fd >= 0; ++i) {
                const std::string form = body(c, i);
                const std::string request = postRequest(host, target, form.size()) + form;
                const auto sent = std::chrono::steady_clock::now();
                bool closing = false;
                // Status 0 means the send failed or the answer broke off.
                const int status = sendAll(fd, request) ? readAnswer(fd, buffer, &closing) : 0;
                statuses.push_back(status);
                if (status == 0) {
                    ++mine.broken;
                    break;
                }
                mine.latencyMs.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
                if (status / 100 == 2) {
                    ++mine.acknowledged;
                    if (options.acknowledged)
                        ++*options.acknowledged;
                } else {
                    // The conditional picks which counter to increment.
                    ++(status == 503 ? mine.unavailable : mine.refused);
                }
                // Leftover bytes belong to the closed connection, so the buffer is cleared; a
                // failed reconnect leaves fd at -1 and ends the loop.
                if (closing) {
                    close(fd);
                    buffer.clear();
                    fd = connectTo(host, port);
                }
                // Retrying drops the recorded status and resends the same i; each attempt still
                // counts in unavailable and latencyMs.
                if (status == 503 && options.retryUnavailable) {
                    // A minute of 503s is an archive that stays away: the client gives up.
                    if (++retries >= MostRetries)
                        break;
                    statuses.pop_back();
                    --i;
                    std::this_thread::sleep_for(RetryPause);
                } else {
                    retries = 0;
                }
            }
            // fd is negative only when the first connect or a reconnect failed; a broken answer
            // has already counted itself and left fd open.
            if (fd < 0)
                ++mine.broken;
            else
                close(fd);
            std::lock_guard lock(mutex);
            result.acknowledged += mine.acknowledged;
            result.refused += mine.refused;
            result.broken += mine.broken;
            result.unavailable += mine.unavailable;
            result.latencyMs.insert(result.latencyMs.end(), mine.latencyMs.begin(), mine.latencyMs.end());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

int postLargeBody(const std::string& host, int port, const std::string& target, size_t bodyBytes)
{
    const int fd = connectTo(host, port);
    if (fd < 0)
        return 0;
    std::string buffer;
    int status = 0;
    if (sendAll(fd, postRequest(host, target, bodyBytes))) {
        pollfd answer{fd, POLLIN, 0};
        // If the server answers within 1000 ms of the headers, the body is never sent and that
        // answer is read.
        if (poll(&answer, 1, 1000) > 0 || sendAll(fd, std::string(bodyBytes, 'a')))
            status = readAnswer(fd, buffer);
    }
    close(fd);
    return status;
}

// Stops at the first connection that fails to connect or answer; open() tells how many stay.
IdleConnections::IdleConnections(const std::string& host, int port, int count, const std::string& path)
{
    std::string buffer;
    for (int i = 0; i < count; ++i) {
        const int fd = connectTo(host, port);
        if (fd < 0)
            break;
        buffer.clear();
        if (!sendAll(fd, "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n") || readAnswer(fd, buffer) == 0) {
            close(fd);
            break;
        }
        fds_.push_back(fd);
    }
}

IdleConnections::~IdleConnections()
{
    for (const int fd : fds_)
        close(fd);
}
