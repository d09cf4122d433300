#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// A repeating zero timer that keeps the longest gap between two of its turns: the longest time an
// event waited for the event loop while it ran.
class LoopGapProbe {
public:
    LoopGapProbe()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longestMs_ = std::max(longestMs_, double(sinceTurn_.nsecsElapsed()) / 1e6);
            sinceTurn_.restart();
        });
    }
    void start()
    {
        sinceTurn_.start();
        timer_.start();
    }
    void stop() { timer_.stop(); }
    double longestMs() const { return longestMs_; }

private:
    QTimer timer_;
    QElapsedTimer sinceTurn_;
    double longestMs_ = 0;
};
