#pragma once

#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace tuvrak {

// How long a wait on a condition may take before the test fails. Generous, since it only matters
// then: a busy machine must never turn a passing test into a failing one.
inline constexpr int WaitLimitMs = 30000;

// Runs the event loop until done() holds or ms have passed; the result is done().
inline bool waitUntil(const std::function<bool()>& done, int ms = WaitLimitMs)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(5);
    return done();
}

}  // namespace tuvrak
