#pragma once

#include <QHash>
#include <QString>

#include <mutex>

namespace tuvrak {

// A token bucket per token or source: perSecond frames a second, burst at once. Keys, not
// addresses, so every server behind one balancer counts a station alike.
class RateLimiter {
public:
    // perSecond 0: no limit.
    RateLimiter(int perSecond, int burst);

    // 0 when key may submit a frame at nowMs (it is counted), else the whole seconds to wait.
    int admit(const QString& key, qint64 nowMs);

private:
    struct Bucket {
        double tokens;
        qint64 lastMs;
    };
    void forgetFullBuckets(qint64 nowMs);

    const double perSecond_;
    const double burst_;
    std::mutex mutex_;
    QHash<QString, Bucket> buckets_;
};

}  // namespace tuvrak
