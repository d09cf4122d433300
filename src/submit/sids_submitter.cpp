#include "submit/sids_submitter.h"

#include "submit/sids_form.h"
#include "submit/submit_texts.h"

#include <QDateTime>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>

namespace tuvrak {

namespace {
constexpr qint64 FirstRetryMs = 1000;
constexpr qint64 LongestBackoffMs = 60'000;
// A Retry-After beyond this is taken as this: a frame is never parked for hours by one answer.
constexpr qint64 LongestRetryAfterMs = 600'000;
constexpr int TransferTimeoutMs = 30'000;
constexpr qsizetype LongestReason = 200;

class QtRetryTimer : public RetryTimer {
public:
    QtRetryTimer() { timer_.setSingleShot(true); }
    void start(qint64 ms, std::function<void()> fire) override
    {
        timer_.disconnect();
        QObject::connect(&timer_, &QTimer::timeout, std::move(fire));
        timer_.start(int(std::min<qint64>(ms, LongestRetryAfterMs)));
    }

private:
    QTimer timer_;
};

// The server's one-line reason: the body's first line, else the status line's phrase.
QString reasonOf(QNetworkReply& reply)
{
    const QString line = QString::fromUtf8(reply.read(4096)).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!line.isEmpty())
        return line.left(LongestReason);
    return reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
}
}  // namespace

SidsSubmitter::SidsSubmitter(QObject* parent)
    : QObject(parent)
    , timer_(std::make_unique<QtRetryTimer>())
    , nowMs_([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

SidsSubmitter::~SidsSubmitter()
{
    // A frame whose answer never came stays in the outbox and is sent again next time.
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

QString SidsSubmitter::open(const QString& path)
{
    auto outbox = std::make_unique<Outbox>(path);
    if (const QString problem = outbox->open(); !problem.isEmpty())
        return submittexts::outboxUnusable(path, problem);
    outbox_ = std::move(outbox);
    recount();
    sendNext();
    return {};
}

QString SidsSubmitter::statusText() const
{
    return submittexts::status(submitted_, waiting_, refused_);
}

bool SidsSubmitter::keep(const QString& problem)
{
    if (problem.isEmpty())
        return true;
    emit message(submittexts::outboxUnusable(outbox_->path(), problem));
    emit idle();
    return false;
}

void SidsSubmitter::recount()
{
    waiting_ = outbox_->waitingCount();
    refused_ = outbox_->refusedCount();
    emit statusChanged(statusText());
}

void SidsSubmitter::submit(const QList<OutboxEntry>& entries)
{
    if (!outbox_ || entries.isEmpty())
        return;
    keep(outbox_->add(entries));
    recount();
    sendNext();
}

void SidsSubmitter::resendRefused()
{
    if (!outbox_)
        return;
    keep(outbox_->resendRefused());
    saidRefusals_.clear();
    recount();
    sendNext();
}

void SidsSubmitter::sendNext()
{
    if (!outbox_ || reply_ || waitingForRetry_)
        return;
    const std::optional<OutboxEntry> entry = outbox_->nextWaiting();
    if (!entry) {
        emit idle();
        return;
    }
    QNetworkRequest request{QUrl(entry->url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(TransferTimeoutMs);
    sendingId_ = entry->id;
    sendingUrl_ = entry->url;
    reply_ = manager_.post(request, sidsForm(*entry));
    connect(reply_, &QNetworkReply::finished, this, &SidsSubmitter::answered);
}

void SidsSubmitter::answered()
{
    QNetworkReply* reply = std::exchange(reply_, nullptr);
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 200 && status < 300) {
        failures_ = 0;
        // An outbox that cannot be written would send this frame again and again: sending stops
        // until frames are handed in again.
        if (!keep(outbox_->acknowledge(sendingId_)))
            return;
        ++submitted_;
        --waiting_;
        emit statusChanged(statusText());
        sendNext();
        return;
    }
    if (status == 0 || status == 429 || status >= 500) {
        const QString reason =
            status == 0 ? reply->errorString() : QStringLiteral("%1 %2").arg(status).arg(reasonOf(*reply));
        const qint64 asked = status == 429 || status == 503 ? retryAfterHeader(*reply) : -1;
        const qint64 backoff = std::min(FirstRetryMs << std::min(failures_, 6), LongestBackoffMs);
        ++failures_;
        retryAfter(asked >= 0 ? asked : backoff, reason);
        return;
    }
    failures_ = 0;
    const QString reason = reasonOf(*reply);
    if (!keep(outbox_->refuse(sendingId_, QStringLiteral("%1 %2").arg(status).arg(reason))))
        return;
    ++refusedNow_;
    --waiting_;
    ++refused_;
    if (!saidRefusals_.contains(reason)) {
        saidRefusals_.insert(reason);
        emit message(submittexts::refused(sendingUrl_, status, reason));
    }
    emit statusChanged(statusText());
    sendNext();
}

// Said when the server first goes away or asks to wait, not on every try after.
void SidsSubmitter::retryAfter(qint64 ms, const QString& reason)
{
    if (failures_ == 1)
        emit message(submittexts::retrying(sendingUrl_, reason, (ms + 999) / 1000));
    waitingForRetry_ = true;
    emit retrying();
    timer_->start(ms, [this] {
        waitingForRetry_ = false;
        sendNext();
    });
}

// Retry-After in seconds or as an HTTP date, capped; -1 when absent or unreadable.
qint64 SidsSubmitter::retryAfterHeader(const QNetworkReply& reply) const
{
    const QByteArray value = reply.rawHeader("Retry-After").trimmed();
    if (value.isEmpty())
        return -1;
    bool ok = false;
    qint64 ms = value.toLongLong(&ok) * 1000;
    if (!ok) {
        // HTTP dates name the zone "GMT", which Qt's RFC 2822 reading does not take.
        QString text = QString::fromLatin1(value);
        if (text.endsWith(QLatin1String(" GMT")))
            text = text.chopped(3) + QLatin1String("+0000");
        const QDateTime date = QDateTime::fromString(text, Qt::RFC2822Date);
        if (!date.isValid())
            return -1;
        ms = date.toMSecsSinceEpoch() - nowMs_();
    }
    return std::clamp<qint64>(ms, 0, LongestRetryAfterMs);
}

}  // namespace tuvrak
