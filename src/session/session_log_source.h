#pragma once

#include "session/arrival_stamps.h"
#include "session/byte_source.h"
#include "session/session_log.h"

#include <functional>
#include <memory>

namespace tuvrak {

// Where a live source's bytes are saved: a new session log per stream in folder, or, when file is
// set, every stream appended to that one file.
struct SessionLogPlace {
    QString folder;
    QString file;
};

// A live source whose bytes are written to a session log before the session gets them, so that
// replaying the logs gives the same records. A data frame that arrives without a stamp frame gets
// one with its arrival time (ArrivalStamps), in the log and in what the session reads alike; the
// log holds the received bytes in order plus those stamp frames. Each stream of the inner source
// (a connection) opens its log and begins as a stream of that log. A log that cannot be made or
// written is named once in a notice; the bytes are still handed on and decoded.
class SessionLogSource : public ByteSource {
    Q_OBJECT

public:
    SessionLogSource(std::unique_ptr<ByteSource> inner, SessionLogPlace place, QObject* parent = nullptr);
    // Bytes the session never read are saved all the same.
    ~SessionLogSource() override;

    QString name() const override { return inner_->name(); }
    bool open() override { return inner_->open(); }
    qint64 read(char* data, qint64 maxSize) override;
    bool atEnd() const override { return inner_->atEnd() && stamped_.isEmpty(); }
    QString errorString() const override { return inner_->errorString(); }
    qint64 position() const override { return inner_->position(); }
    qint64 size() const override { return inner_->size(); }
    bool endInput() override { return inner_->endInput(); }

    // Milliseconds since 1970 UTC for the arrival stamps; the system clock unless set.
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

signals:
    // The session log failed (the reason), or a new one is written again after a failure (empty).
    void savingFailed(const QString& reason);

private:
    void startLog(bool live);
    void save(const char* data, qint64 size);
    void fail();

    std::unique_ptr<ByteSource> inner_;
    const SessionLogPlace place_;
    SessionLog log_;
    bool failing_ = false;
    ArrivalStamps stamps_;
    std::function<qint64()> clock_;
    QByteArray stamped_;  // read from the inner source, stamped and saved; handed on up to handedOn_
    qsizetype handedOn_ = 0;
};

}  // namespace tuvrak
