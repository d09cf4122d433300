/*
 * Serves the server's HTTP paths. handle routes each request and adds safety headers to every
 * answer, including those given later. A submission passes write tokens, form encoding, field
 * checks and the rate limiter before going to the committer, whose callback sends the reply. Each
 * committed batch updates the metrics and becomes frame events, published straight to the local
 * hub or, on PostgreSQL, announced by NOTIFY and published only when the listener hears them.
 * Reads go to answerRead, pages to answerPage, and anything else gets 404. The token set is
 * swapped under a mutex, so a submission works with one whole set.
 */
#include "server/telemetry_service.h"

#include "archive/archive_csv.h"
#include "server/read_api.h"
#include "server/server_texts.h"
#include "server/web_page.h"
#include "telemetry/byte_text.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tuvrak {

namespace {
constexpr QByteArrayView SubmitPath = "/api/telemetry";

// One committed frame: its time, station and values, as /api/frames gives them, in one line.
QByteArray frameJson(const QString& station, const ArchivedFrame& frame)
{
    QJsonObject object{
        {QStringLiteral("time"), frame.timeMs >= 0 ? QJsonValue(isoUtcText(frame.timeMs)) : QJsonValue()},
        {QStringLiteral("station"), station},
        {QStringLiteral("length"), frame.length},
        {QStringLiteral("message"), textFromBytes(frame.message)}};
    for (int channel = 0; channel < ChannelCount; ++channel) {
        const auto& value = frame.values[size_t(channel)];
        object.insert(QStringLiteral("v%1").arg(channel), value ? QJsonValue(*value) : QJsonValue());
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray frameEvent(const QByteArray& json)
{
    // One server-sent event: a type line, a data line and a blank line ending it. Compact JSON has
    // no line breaks, so one data line holds it all.
    return "event: frame\ndata: " + json + "\n\n";
}

// Joins the hub only when the server hands over a wake function, and leaves it when destroyed;
// reads take whatever bytes the hub has queued for this listener.
class EventStream : public BodyStream {
public:
    EventStream(EventHub& hub)
        : hub_(hub)
    {
    }
    ~EventStream() override
    {
        if (listener_)
            hub_.forget(listener_);
    }
    qint64 read(char* out, size_t max) override { return listener_->take(out, max); }
    void setWake(std::function<void()> wake) override { listener_ = hub_.listen(std::move(wake)); }

private:
    EventHub& hub_;
    std::shared_ptr<EventHub::Listener> listener_;
};
}  // namespace

TelemetryService::TelemetryService(ServiceSettings settings)
    : settings_(std::move(settings))
    , limiter_(settings_.ratePerSecond, settings_.rateBurst)
    , listener_(isPostgresLocation(settings_.archive) ? std::make_unique<PostgresEventListener>(
                    settings_.archive, [this](const QByteArray& json) { events_.publish(frameEvent(json)); })
                                                      : nullptr)
    , committer_(
          settings_.archive, settings_.passGapMs, SubmissionWriteWaitMs,
          [this](const std::vector<CommittedBatch>& batches, ArchiveDatabase& archive) { committed(batches, archive); })
{
}

TelemetryService::~TelemetryService() = default;

qint64 TelemetryService::now() const
{
    return settings_.clock ? settings_.clock() : QDateTime::currentMSecsSinceEpoch();
}

void TelemetryService::setTokens(std::shared_ptr<const WriteTokens> tokens)
{
    std::lock_guard lock(tokensMutex_);
    tokens_ = std::move(tokens);
}

void TelemetryService::endEvents()
{
    events_.endAll();
}

void TelemetryService::answered(double seconds)
{
    metrics_.requestTook(seconds);
}

void TelemetryService::handle(const HttpRequest& request, HttpReply reply)
{
    // The reply can run later from the committer's callback, so origin is copied rather than read
    // from a request that may be gone.
    route(request, [this, origin = request.origin, reply = std::move(reply)](HttpAnswer answer) {
        addSafetyHeaders(answer, origin, settings_.corsOrigins);
        reply(std::move(answer));
    });
}

void TelemetryService::route(const HttpRequest& request, const HttpReply& reply)
{
    const QByteArrayView path = request.path;
    // Matches "/api/telemetry" and anything under "/api/telemetry/", but not "/api/telemetryx".
    if (path.startsWith(SubmitPath) && (path.size() == SubmitPath.size() || path[SubmitPath.size()] == '/')) {
        if (request.method != "POST")
            return reply(HttpAnswer::text(405, servertexts::methodNotAllowed()));
        // The token is what follows the slash, with one trailing slash dropped; it is empty for
        // the bare path.
        QByteArrayView token = path.sliced(std::min(path.size(), SubmitPath.size() + 1));
        if (token.endsWith('/'))
            token.chop(1);
        return submit(request, token, reply);
    }
    if (path == "/health") {
        // The committer's probe decides health: 503 with a Retry-After when it reports an error.
        return committer_.probe([reply](const CommitOutcome& outcome) {
            HttpAnswer answer = outcome.error.isEmpty()
                ? HttpAnswer::text(200, QStringLiteral("ok"))
                : HttpAnswer::text(503, servertexts::archiveUnavailable(outcome.error));
            if (!outcome.error.isEmpty())
                answer.headers.emplace_back("Retry-After", QByteArray::number(RetryAfterUnavailableSeconds));
            reply(std::move(answer));
        });
    }
    if (path == "/metrics") {
        HttpAnswer answer;
        answer.contentType = "text/plain; version=0.0.4; charset=utf-8";
        answer.body = metrics_.text(qint64(events_.listeners()));
        return reply(std::move(answer));
    }
    if (path == "/api/events") {
        HttpAnswer answer;
        answer.contentType = "text/event-stream";
        answer.headers.emplace_back("Cache-Control", "no-cache");
        // Each stream gets its own listener on the hub, and endless keeps the answer open.
        answer.stream = std::make_shared<EventStream>(events_);
        answer.endless = true;
        return reply(std::move(answer));
    }
    if (auto answer = answerRead(request, settings_.archive))
        return reply(std::move(*answer));
    if (auto answer = answerPage(request))
        return reply(std::move(*answer));
    reply(HttpAnswer::text(404, servertexts::notFound()));
}

// Counts the refusal before replying; a Retry-After header is added only for a positive
// retryAfter.
void TelemetryService::refuse(const HttpReply& reply, Refusal reason, int status, const QString& line, int retryAfter)
{
    metrics_.refused(reason);
    HttpAnswer answer = HttpAnswer::text(status, line);
    if (retryAfter > 0)
        answer.headers.emplace_back("Retry-After", QByteArray::number(retryAfter));
    reply(std::move(answer));
}

void TelemetryService::submit(const HttpRequest& request, QByteArrayView token, const HttpReply& reply)
{
    std::shared_ptr<const WriteTokens> tokens;
    {
        std::lock_guard lock(tokensMutex_);
        tokens = tokens_;
    }
    QString station;
    // With tokens set, the open path and unknown tokens are refused with 403. With none, any token
    // gets 404, as though the path did not exist.
    if (tokens && !tokens->isEmpty()) {
        if (token.isEmpty())
            return refuse(reply, Refusal::Forbidden, 403, servertexts::openPathClosed());
        station = tokens->stationOf(token);
        if (station.isEmpty())
            return refuse(reply, Refusal::Forbidden, 403, servertexts::unknownToken());
    } else if (!token.isEmpty()) {
        return refuse(reply, Refusal::Forbidden, 404, servertexts::unknownToken());
    }
    if (!request.formEncoded)
        return refuse(reply, Refusal::Malformed, 400, servertexts::notForm());
    const qint64 nowMs = now();
    // Source is required only where no token gave the station.
    auto read = readSubmission(request.fields, {settings_.noradId, nowMs, station.isEmpty()});
    if (const QString* reason = std::get_if<QString>(&read))
        return refuse(reply, Refusal::Malformed, 400, *reason);
    Submission& submission = std::get<Submission>(read);
    if (station.isEmpty())
        station = submission.source;
    // A token's rate is its own; on the open path each source has one.
    const QString key = token.isEmpty() ? QStringLiteral("source:") + station : QStringLiteral("token:") + station;
    if (const int wait = limiter_.admit(key, nowMs))
        return refuse(reply, Refusal::RateLimited, 429, servertexts::tooFast(wait), wait);
    // Both a new frame and one the archive held are answered 201; only the text differs.
    committer_.submit(std::move(submission), station, [this, reply, station](const CommitOutcome& outcome) {
        if (!outcome.error.isEmpty())
            return refuse(reply, Refusal::Unavailable, 503, servertexts::archiveUnavailable(outcome.error),
                          RetryAfterUnavailableSeconds);
        metrics_.accepted(station);
        reply(HttpAnswer::text(201, outcome.added ? QStringLiteral("archived") : QStringLiteral("already archived")));
    });
}

void TelemetryService::committed(const std::vector<CommittedBatch>& batches, ArchiveDatabase& archive)
{
    std::vector<QByteArray> events;
    for (const CommittedBatch& batch : batches) {
        // Metrics are counted for every batch, even when its events are skipped.
        metrics_.archived(batch.station, qint64(batch.added.size()), batch.newFrames, batch.alreadyThere);
        // Without a listener here or (on PostgreSQL) on another server, nobody would read them.
        if (!listener_ && events_.listeners() == 0)
            continue;
        for (const ArchivedFrame* frame : batch.added)
            events.push_back(frameJson(batch.station, *frame));
    }
    // Without a listener events go straight to the local hub. With one they are only announced
    // here, and the hub gets them from the listener's callback.
    if (!listener_) {
        for (const QByteArray& json : events)
            events_.publish(frameEvent(json));
        return;
    }
    // Events are live news only: one that cannot be sent is not worth failing a commit for.
    QString error;
    // The error is not used, and the commit's outcome does not depend on it.
    announceEvents(archive, events, &error);
}

}  // namespace tuvrak
