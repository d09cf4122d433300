#pragma once

#include <QHash>
#include <QtGlobal>

namespace tuvrak {

// Numbers equal frames that share one reception time within a stream: a copy of a log gives every
// frame the number it had, a genuine repeat after the same stamp a new one. Only the newest time is
// remembered, since times repeat only while no new stamp came.
class RepeatCounter {
public:
    qint64 next(qint64 ident, qint64 timeMs)
    {
        if (timeMs != timeMs_) {
            seen_.clear();
            timeMs_ = timeMs;
        }
        return seen_[ident]++;
    }
    void clear()
    {
        seen_.clear();
        timeMs_ = NoTime;
    }

private:
    static constexpr qint64 NoTime = -2;  // -1 is a frame without a time
    QHash<qint64, qint64> seen_;
    qint64 timeMs_ = NoTime;
};

}  // namespace tuvrak
