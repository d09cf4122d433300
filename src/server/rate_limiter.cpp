#include "server/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace tuvrak {

namespace {
// Past this many keys, buckets that have filled up again are forgotten: they hold nothing a new
// bucket would not, and sources on the open path are any text a sender likes.
constexpr qsizetype ForgetAbove = 100000;
}  // namespace

RateLimiter::RateLimiter(int perSecond, int burst)
    : perSecond_(perSecond)
    , burst_(std::max(burst, 1))
{
}

int RateLimiter::admit(const QString& key, qint64 nowMs)
{
    if (perSecond_ <= 0)
        return 0;
    std::lock_guard lock(mutex_);
    if (buckets_.size() > ForgetAbove)
        forgetFullBuckets(nowMs);
    auto it = buckets_.find(key);
    if (it == buckets_.end())
        it = buckets_.insert(key, {burst_, nowMs});
    Bucket& bucket = *it;
    bucket.tokens =
        std::min(burst_, bucket.tokens + double(std::max<qint64>(nowMs - bucket.lastMs, 0)) * perSecond_ / 1000);
    bucket.lastMs = std::max(bucket.lastMs, nowMs);
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    return std::max(1, int(std::ceil((1 - bucket.tokens) / perSecond_)));
}

void RateLimiter::forgetFullBuckets(qint64 nowMs)
{
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        if (it->tokens + double(nowMs - it->lastMs) * perSecond_ / 1000 >= burst_)
            it = buckets_.erase(it);
        else
            ++it;
    }
}

}  // namespace tuvrak
