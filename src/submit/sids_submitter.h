#pragma once

#include "submit/outbox.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

class QNetworkReply;

namespace tuvrak {

// Waits before a retry; tests fire it themselves instead of waiting.
class RetryTimer {
public:
    virtual ~RetryTimer() = default;
    virtual void start(qint64 ms, std::function<void()> fire) = 0;
};

// Empties an outbox into SiDS servers, one POST at a time, oldest frame first. A frame leaves the
// outbox when its server answers 2xx; 429 and 503 are tried again after their Retry-After (at most
// ten minutes), no answer or another 5xx after 1, 2, 4 … 60 s; any other answer refuses the frame:
// it stays listed with the server's reason, said once per reason.
class SidsSubmitter : public QObject {
    Q_OBJECT

public:
    explicit SidsSubmitter(QObject* parent = nullptr);
    ~SidsSubmitter() override;

    // Opens the outbox at path and sends what waits there; the reason when it cannot.
    QString open(const QString& path);
    bool isSending() const { return reply_ != nullptr; }  // an answer is awaited
    void setRetryTimer(std::unique_ptr<RetryTimer> timer) { timer_ = std::move(timer); }
    void setClock(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }

    // Keeps the frames in the outbox (one transaction) and sends them.
    void submit(const QList<OutboxEntry>& entries);
    // The refused frames wait again and are sent.
    void resendRefused();

    qint64 submitted() const { return submitted_; }  // acknowledged since it was opened
    qint64 waiting() const { return waiting_; }
    qint64 refused() const { return refused_; }  // listed as refused, from any run
    qint64 refusedNow() const { return refusedNow_; }  // refused since it was opened
    QString statusText() const;
    Outbox* outbox() const { return outbox_.get(); }

signals:
    // The counts changed: "submitted n, waiting m".
    void statusChanged(const QString& text);
    // A refusal (once per reason), a server away or asking to wait, an outbox that cannot be written.
    void message(const QString& text);
    // Nothing more is sent for now: every frame is acknowledged or refused, or the outbox cannot be
    // written.
    void idle();
    // The server is away or asked to wait: the next try waits.
    void retrying();

private:
    void sendNext();
    void answered();
    void retryAfter(qint64 ms, const QString& reason);
    qint64 retryAfterHeader(const QNetworkReply& reply) const;
    bool keep(const QString& problem);  // says a change the outbox could not keep; false then
    void recount();  // from the outbox, after a change of many frames

    std::unique_ptr<Outbox> outbox_;
    QNetworkAccessManager manager_;
    std::unique_ptr<RetryTimer> timer_;
    std::function<qint64()> nowMs_;
    QNetworkReply* reply_ = nullptr;
    qint64 sendingId_ = 0;
    QString sendingUrl_;
    bool waitingForRetry_ = false;
    int failures_ = 0;  // answers in a row that asked to try again
    qint64 submitted_ = 0;
    qint64 waiting_ = 0;
    qint64 refused_ = 0;
    qint64 refusedNow_ = 0;
    QSet<QString> saidRefusals_;
};

}  // namespace tuvrak
