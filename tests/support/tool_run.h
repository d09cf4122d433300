#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tuvrak {

// The outcome of running one of our command-line tools to its end.
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs program with the arguments, LC_ALL set to locale when given; waits at most 60 seconds.
ToolRun runTool(const QString& program, const QStringList& arguments, const QString& locale = {});

}  // namespace tuvrak
