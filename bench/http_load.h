#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Keep-alive HTTP/1.1 clients on blocking sockets, one thread each, for load on a loopback server.
struct HttpLoadResult {
    long long acknowledged = 0;  // 2xx answers
    long long refused = 0;       // any other answer
    long long broken = 0;        // connections that failed
    std::vector<double> latencyMs;
    double seconds = 0;
    double percentileMs(double p) const;
};

// Each client sends requestsPerClient POSTs to target; body(client, i) gives the form body.
HttpLoadResult runHttpLoad(const std::string& host, int port, int clients, int requestsPerClient,
                           const std::string& target, const std::function<std::string(int, int)>& body);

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
