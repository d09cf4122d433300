#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Keep-alive HTTP/1.1 clients on blocking sockets, one thread each, for load on a loopback server.
struct HttpLoadResult {
    long long acknowledged = 0;  // 2xx answers
    long long refused = 0;  // any other answer
    long long broken = 0;  // connections that failed
    long long unavailable = 0;  // 503 answers, each request sent again when retried
    std::vector<double> latencyMs;
    std::vector<std::vector<int>> statuses;  // per client, the last answer to each request sent (0: none)
    double seconds = 0;
    double percentileMs(double p) const;
};

struct HttpLoadOptions {
    // A 503 is sent again after a short pause, as a submitter that keeps its frames does; a client
    // answered 503 for a minute gives up.
    bool retryUnavailable = false;
    // Counts the 2xx answers as they come, for whoever waits for the load to be under way.
    std::atomic<long long>* acknowledged = nullptr;
};

// Each client sends requestsPerClient POSTs to target; body(client, i) gives the form body. A
// connection that the server closes after an answer is opened again; one that breaks ends its client.
HttpLoadResult runHttpLoad(const std::string& host, int port, int clients, int requestsPerClient,
                           const std::string& target, const std::function<std::string(int, int)>& body,
                           const HttpLoadOptions& options = {});

// POSTs a body of bodyBytes to target on a connection of its own: the headers first, the body only
// when the server has not answered them within a second. The status, 0 when none came.
int postLargeBody(const std::string& host, int port, const std::string& target, size_t bodyBytes);

// Connections that asked once (GET path) and then stay open without a word, as idle keep-alive
// clients do; closed when the object goes.
class IdleConnections {
public:
    IdleConnections(const std::string& host, int port, int count, const std::string& path);
    ~IdleConnections();
    int open() const { return int(fds_.size()); }

private:
    std::vector<int> fds_;
};
