#include "http_load.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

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
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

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

// The status of one answer, its body read and dropped; 0 when the connection broke.
int readAnswer(int fd, std::string& buffer)
{
    size_t headerEnd;
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        char chunk[4096];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return 0;
        buffer.append(chunk, size_t(n));
    }
    const int status = std::atoi(buffer.c_str() + 9);
    size_t length = 0;
    const std::string head = buffer.substr(0, headerEnd);
    for (const char* name : {"Content-Length:", "content-length:"}) {
        if (const size_t at = head.find(name); at != std::string::npos)
            length = size_t(std::atol(head.c_str() + at + std::strlen(name)));
    }
    const size_t total = headerEnd + 4 + length;
    while (buffer.size() < total) {
        char chunk[4096];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return 0;
        buffer.append(chunk, size_t(n));
    }
    buffer.erase(0, total);
    return status;
}

}  // namespace

double HttpLoadResult::percentileMs(double p) const
{
    if (latencyMs.empty())
        return 0;
    std::vector<double> sorted = latencyMs;
    const size_t at = std::min(sorted.size() - 1, size_t(p / 100.0 * double(sorted.size())));
    std::nth_element(sorted.begin(), sorted.begin() + long(at), sorted.end());
    return sorted[at];
}

HttpLoadResult runHttpLoad(const std::string& host, int port, int clients, int requestsPerClient,
                           const std::string& target, const std::function<std::string(int, int)>& body)
{
    HttpLoadResult result;
    std::mutex mutex;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            HttpLoadResult mine;
            std::string buffer;
            int fd = connectTo(host, port);
            for (int i = 0; i < requestsPerClient && fd >= 0; ++i) {
                const std::string form = body(c, i);
                const std::string request = "POST " + target + " HTTP/1.1\r\nHost: " + host
                    + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                    + std::to_string(form.size()) + "\r\n\r\n" + form;
                const auto sent = std::chrono::steady_clock::now();
                const int status = sendAll(fd, request) ? readAnswer(fd, buffer) : 0;
                if (status == 0) {
                    ++mine.broken;
                    break;
                }
                mine.latencyMs.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
                (status / 100 == 2 ? mine.acknowledged : mine.refused)++;
            }
            if (fd < 0)
                ++mine.broken;
            else
                close(fd);
            std::lock_guard lock(mutex);
            result.acknowledged += mine.acknowledged;
            result.refused += mine.refused;
            result.broken += mine.broken;
            result.latencyMs.insert(result.latencyMs.end(), mine.latencyMs.begin(), mine.latencyMs.end());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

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
