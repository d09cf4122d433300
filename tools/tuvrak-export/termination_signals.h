#pragma once

#include <QObject>

class QSocketNotifier;

namespace tuvrak {

// SIGINT and SIGTERM as a Qt signal. The handler only writes the signal's number to a socket pair
// (async-signal-safe); the event loop reads it there. One instance per program.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void onReadable();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tuvrak
