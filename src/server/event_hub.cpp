/*
 * Fans published events out to listeners, each with its own byte queue and lock. publish and
 * endAll copy the listener list under the hub lock. They then update each listener under that
 * listener's own lock and call its wake with no lock held. So a wake may call take, or forget,
 * without waiting on a lock its caller still holds.
 */
#include "server/event_hub.h"

#include <algorithm>

namespace tuvrak {

qint64 EventHub::Listener::take(char* out, size_t max)
{
    std::lock_guard lock(mutex_);
    if (pending_.empty())
        return ended_ ? -1 : 0;
    const size_t count = std::min(max, pending_.size());
    std::copy_n(pending_.begin(), count, out);
    pending_.erase(pending_.begin(), pending_.begin() + long(count));
    return qint64(count);
}

std::shared_ptr<EventHub::Listener> EventHub::listen(std::function<void()> wake)
{
    auto listener = std::make_shared<Listener>();
    listener->wake_ = std::move(wake);
    std::lock_guard lock(mutex_);
    // A listener joining after endAll starts ended, so its first take returns -1.
    listener->ended_ = ended_;
    listeners_.push_back(listener);
    return listener;
}

void EventHub::forget(const std::shared_ptr<Listener>& listener)
{
    std::lock_guard lock(mutex_);
    // Removes every entry for this listener, and an unknown one changes nothing. It does not end
    // the listener.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void EventHub::publish(const QByteArray& event)
{
    std::vector<std::shared_ptr<Listener>> listeners;
    {
        std::lock_guard lock(mutex_);
        listeners = listeners_;
    }
    for (const auto& listener : listeners) {
        {
            std::lock_guard lock(listener->mutex_);
            if (listener->ended_)
                continue;
            // An event that would push the queue past MaxPendingBytes ends the listener instead of
            // being queued. Events already queued can still be taken.
            if (listener->pending_.size() + size_t(event.size()) > MaxPendingBytes)
                listener->ended_ = true;
            else
                listener->pending_.insert(listener->pending_.end(), event.begin(), event.end());
        }
        // Wake is also called when this event ended the listener, so its stream notices the end.
        // Listeners ended earlier are skipped without a wake.
        listener->wake_();
    }
}

void EventHub::endAll()
{
    std::vector<std::shared_ptr<Listener>> listeners;
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
        listeners = listeners_;
    }
    for (const auto& listener : listeners) {
        {
            std::lock_guard lock(listener->mutex_);
            listener->ended_ = true;
        }
        listener->wake_();
    }
}

size_t EventHub::listeners()
{
    std::lock_guard lock(mutex_);
    return listeners_.size();
}

}  // namespace tuvrak
