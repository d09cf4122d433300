/*
 * Turns SIGINT and SIGTERM into the received signal: the handler writes the signal number as one
 * byte into one end of a socket pair, and a read notifier on the other end emits it from the event
 * loop.
 */
#include "termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tuvrak {

namespace {
// At file scope because a signal handler receives only the signal number; both ends stay -1 until
// a TerminationSignals succeeds in creating them.
int socketPair[2] = {-1, -1};
constexpr int HandledSignals[] = {SIGINT, SIGTERM};

void writeSignalNumber(int signalNumber)
{
    // write may change errno, and the interrupted code may still be relying on its own value.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(socketPair[0], &byte, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action { };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes resume instead of failing halfway through a file.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : HandledSignals)
        ::sigaction(signalNumber, &action, nullptr);
}
}  // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    // If the pair cannot be made, neither the notifier nor the handler is installed, so the
    // signals keep their previous disposition.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, socketPair) != 0)
        return;
    notifier_ = new QSocketNotifier(socketPair[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);
    setHandler(writeSignalNumber);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    // Restored before the sockets close, so a signal that arrives now takes its default action
    // rather than writing into a descriptor that is being closed.
    setHandler(SIG_DFL);
    delete notifier_;
    ::close(socketPair[0]);
    ::close(socketPair[1]);
}

void TerminationSignals::onReadable()
{
    char byte = 0;
    if (::read(socketPair[1], &byte, 1) == 1)
        emit received(static_cast<unsigned char>(byte));
}

}  // namespace tuvrak
