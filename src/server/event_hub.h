#pragma once

#include <QByteArray>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tuvrak {

// Hands every committed frame's event to the streams that listen (Server-Sent Events). A listener
// that falls more than MaxPendingBytes behind is dropped: a slow reader never holds the archive up.
class EventHub {
public:
    static constexpr size_t MaxPendingBytes = 1 << 20;

    class Listener {
    public:
        // Up to max bytes of pending events into out; 0 when none wait, -1 when the stream ends.
        qint64 take(char* out, size_t max);

    private:
        friend class EventHub;
        std::mutex mutex_;
        std::deque<char> pending_;
        bool ended_ = false;
        std::function<void()> wake_;
    };

    // wake: called (on any thread) when events wait for the listener.
    std::shared_ptr<Listener> listen(std::function<void()> wake);
    void forget(const std::shared_ptr<Listener>& listener);
    void publish(const QByteArray& event);
    // Every stream ends after its pending events; later listeners end at once.
    void endAll();
    size_t listeners();

private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<Listener>> listeners_;
    bool ended_ = false;
};

}  // namespace tuvrak
