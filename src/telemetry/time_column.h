#pragma once

#include <QtGlobal>

namespace tuvrak {

// What one pixel column of a time range holds of one channel: the smallest and largest value of
// its frames and when the first and last of them were received; frames == 0: nothing there. The
// archive answers in these and the history's chart draws them.
struct TimeColumn {
    double min = 0;
    double max = 0;
    int frames = 0;
    qint64 firstMs = 0;
    qint64 lastMs = 0;

    // Where the column's frames lie: between its first and last one.
    double middleMs() const { return (double(firstMs) + double(lastMs)) / 2; }
};

}  // namespace tuvrak
