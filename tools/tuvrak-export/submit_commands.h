#pragma once

#include "command.h"

namespace tuvrak {

// --submit URL LOG...: the logs' frames to a SiDS server at their reception times, through the
// outbox, until each is acknowledged or refused.
class SubmitCommand : public Command {
public:
    QString selector() const override { return QStringLiteral("submit"); }
    bool takesArguments() const override { return true; }
    QStringList options() const override { return {QStringLiteral("station"), QStringLiteral("start-time")}; }
    QString synopsis() const override;
    int run(const CommandInput& input) const override;
};

// --outbox: lists the frames that wait for their server or were refused, and sends them again.
class OutboxCommand : public Command {
public:
    QString selector() const override { return QStringLiteral("outbox"); }
    QStringList options() const override { return {}; }
    QString synopsis() const override;
    int run(const CommandInput& input) const override;
};

}  // namespace tuvrak
