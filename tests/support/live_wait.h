#pragma once

#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace tuvrak {

// Runs the event loop until done() holds or ms have passed; the result is done().
inline bool waitUntil(const std::function<bool()>& done, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(5);
    return done();
}

}  // namespace tuvrak
