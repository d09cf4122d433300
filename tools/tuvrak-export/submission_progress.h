#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace tuvrak {

class SidsSubmitter;
class TerminationSignals;

// A submitter's state on standard error: its messages at once, "submitted n, waiting m" at most once
// a second and only when it changed, and where what still waits is kept at the end.
class SubmissionProgress : public QObject {
public:
    explicit SubmissionProgress(const SidsSubmitter& submitter);
    // Before a live run ends, what waits is sent until nothing waits, the server is away or asks to
    // wait, or a signal comes; what is left waits in the outbox for the next run.
    void sendWaiting(const TerminationSignals& termination);
    // The last status, and the frames left waiting or refused; true when none are.
    bool finish();

private:
    void show();

    const SidsSubmitter& submitter_;
    QTimer timer_;
    QString shown_;
};

}  // namespace tuvrak
