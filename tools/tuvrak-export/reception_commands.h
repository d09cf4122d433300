#pragma once

#include "command.h"

namespace tuvrak {

// Logs given as arguments, decoded as one load.
class LogsCommand : public Command {
public:
    QString selector() const override { return {}; }
    bool takesArguments() const override { return true; }
    QStringList options() const override;
    QString synopsis() const override;
    int run(const CommandInput& input) const override;
};

// --kiss: what a KISS TCP server sends, saved to a session log, until it closes or a signal.
class KissCommand : public Command {
public:
    QString selector() const override { return QStringLiteral("kiss"); }
    QStringList options() const override;
    QString synopsis() const override;
    int run(const CommandInput& input) const override;
};

// --follow: a log and what is appended to it, until a signal.
class FollowCommand : public Command {
public:
    QString selector() const override { return QStringLiteral("follow"); }
    QStringList options() const override;
    QString synopsis() const override;
    int run(const CommandInput& input) const override;
};

}  // namespace tuvrak
