#pragma once

#include "submit/maidenhead.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tuvrak {

// One received frame on its way to a SiDS server.
struct OutboxEntry {
    qint64 id = 0;  // given by the outbox
    QString url;
    int noradId = 0;
    QString source;
    qint64 timeMs = 0;  // when it was received, UTC ms since 1970
    QByteArray frame;  // the bytes after the KISS command byte
    std::optional<GeoPosition> position;
    QString refusal;  // the server's reason when it refused the frame; empty while it waits
};

// The frames not yet acknowledged, in a SQLite file of their own: each kept until the server
// acknowledges it, every change one transaction, so a crash loses none and a frame handed in twice
// (the same server, station, time and bytes) is kept once. Used on one thread.
class Outbox {
public:
    explicit Outbox(QString path);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // Opens or creates the file (and its folder); the reason when it cannot.
    QString open();
    const QString& path() const { return path_; }

    // The reason when a change could not be kept; empty on success.
    QString add(const QList<OutboxEntry>& entries);
    QString acknowledge(qint64 id);
    QString refuse(qint64 id, const QString& reason);
    QString resendRefused();  // the refused frames wait again

    // The oldest frame waiting, if any.
    std::optional<OutboxEntry> nextWaiting();
    qint64 waitingCount();
    qint64 refusedCount();
    // Every frame kept, oldest first.
    QList<OutboxEntry> entries();

private:
    QString change(const QString& statement, const QVariantList& values);
    qint64 count(const char* condition);

    QString path_;
    QString connection_;
};

}  // namespace tuvrak
