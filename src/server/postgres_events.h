#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace tuvrak {

class ArchiveDatabase;

// Live events shared by every server on one PostgreSQL archive: a server announces the frames it
// committed with NOTIFY, and each server LISTENs on a connection of its own and hands what it hears
// to its event streams, so a dashboard on any server sees the frames of all of them.
inline constexpr auto FrameChannel = "tuvrak_frames";

// Sends events on the channel, several to a notification (one per line, each at most a
// notification's size), on the connection of the thread that calls it. False and the reason.
bool announceEvents(ArchiveDatabase& archive, const std::vector<QByteArray>& events, QString* error);

// Hears the channel on a libpq connection of its own, on a thread of its own, connecting again
// (every second) while the server is away; heard(line) for each event, on that thread.
class PostgresEventListener {
public:
    // Returns once the first LISTEN was tried, so that a server that says it listens hears from then on.
    PostgresEventListener(QString location, std::function<void(const QByteArray&)> heard);
    ~PostgresEventListener();

private:
    void listen();

    const QString location_;
    const std::function<void(const QByteArray&)> heard_;
    std::atomic<bool> stopping_{false};
    std::promise<void> tried_;
    std::thread thread_;
};

}  // namespace tuvrak
