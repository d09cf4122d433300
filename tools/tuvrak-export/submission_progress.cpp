/*
 * Reports a SidsSubmitter's progress on standard error: its messages at once, and its status text
 * from a one-second timer only when that text differs from the last one printed. sendWaiting runs
 * a nested event loop while a send is in progress, and finish prints the closing status and the
 * outbox summary.
 */
#include "submission_progress.h"

#include "console.h"
#include "termination_signals.h"

#include "submit/sids_submitter.h"

#include <QEventLoop>

namespace tuvrak {

namespace {
constexpr int StatusIntervalMs = 1000;
}

SubmissionProgress::SubmissionProgress(const SidsSubmitter& submitter)
    : submitter_(submitter)
{
    connect(&submitter, &SidsSubmitter::message, this, [](const QString& text) { printLine(stderr, text); });
    connect(&timer_, &QTimer::timeout, this, &SubmissionProgress::show);
    timer_.start(StatusIntervalMs);
}

void SubmissionProgress::show()
{
    // Comparing with shown_ keeps an unchanged status from being printed again every second.
    if (const QString text = submitter_.statusText(); text != shown_) {
        printLine(stderr, text);
        shown_ = text;
    }
}

void SubmissionProgress::sendWaiting(const TerminationSignals& termination)
{
    // Without an answer awaited nothing more comes: the server is away, or the outbox failed.
    if (!submitter_.isSending())
        return;
    // A local loop, so the caller's event loop need not be running; it ends on idle, on retrying
    // or on a termination signal, whichever comes first.
    QEventLoop loop;
    connect(&submitter_, &SidsSubmitter::idle, &loop, &QEventLoop::quit);
    connect(&submitter_, &SidsSubmitter::retrying, &loop, &QEventLoop::quit);
    connect(&termination, &TerminationSignals::received, &loop, &QEventLoop::quit);
    loop.exec();
}

bool SubmissionProgress::finish()
{
    show();
    const qint64 refused = submitter_.refusedNow();
    const qint64 waiting = submitter_.waiting();
    if (refused > 0 || waiting > 0) {
        printLine(stderr,
                  QStringLiteral("tuvrak-export: %1 frames refused, %2 not sent; they stay in %3 "
                                 "(tuvrak-export --outbox lists and resends them)")
                      .arg(refused)
                      .arg(waiting)
                      .arg(submitter_.outbox()->path()));
    }
    // Example: 0 refused and 3 waiting prints the outbox line and returns false.
    return refused == 0 && waiting == 0;
}

}  // namespace tuvrak
