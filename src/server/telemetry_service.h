#pragma once

#include "server/event_hub.h"
#include "server/group_committer.h"
#include "server/http_server.h"
#include "server/postgres_events.h"
#include "server/rate_limiter.h"
#include "server/server_metrics.h"
#include "server/write_tokens.h"

#include <functional>
#include <memory>

namespace tuvrak {

struct ServiceSettings {
    QString archive;  // a SQLite file or a postgresql:// URL
    qint64 passGapMs = 10 * 60 * 1000;
    int noradId = 0;
    int ratePerSecond = 50;
    int rateBurst = 100;
    std::function<qint64()> clock;  // ms since 1970, UTC; the system's when empty
    QStringList corsOrigins = {};  // other sites whose pages may read the server (CORS)
};

// The archive may take this long for a write lock before a submission is answered 503: a request
// never waits longer than a client's usual timeout.
inline constexpr qint64 SubmissionWriteWaitMs = 2000;
inline constexpr int RetryAfterUnavailableSeconds = 5;

// What the server answers: SiDS submissions (POST /api/telemetry/ and /api/telemetry/<token>/)
// into the archive through one group committer, /health, /metrics, /api/events, the read API and
// the dashboard's files.
class TelemetryService : public HttpHandler {
public:
    explicit TelemetryService(ServiceSettings settings);
    ~TelemetryService() override;

    // With tokens, the open path is closed and a token's submissions are its station's.
    void setTokens(std::shared_ptr<const WriteTokens> tokens);
    // Event streams end; called before the server stops so that they do not hold it.
    void endEvents();

    void handle(const HttpRequest& request, HttpReply reply) override;
    void answered(double seconds) override;

private:
    void route(const HttpRequest& request, const HttpReply& reply);
    void submit(const HttpRequest& request, QByteArrayView token, const HttpReply& reply);
    void refuse(const HttpReply& reply, Refusal reason, int status, const QString& line, int retryAfter = 0);
    void committed(const std::vector<CommittedBatch>& batches, ArchiveDatabase& archive);
    qint64 now() const;

    const ServiceSettings settings_;
    std::mutex tokensMutex_;
    std::shared_ptr<const WriteTokens> tokens_;
    RateLimiter limiter_;
    ServerMetrics metrics_;
    EventHub events_;
    // On PostgreSQL, the events of every server on the archive come through it (NOTIFY/LISTEN).
    std::unique_ptr<PostgresEventListener> listener_;
    GroupCommitter committer_;
};

}  // namespace tuvrak
