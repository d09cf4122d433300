/*
 * Starts a tool as a child process, optionally under a forced locale, and collects its exit code
 * and both output streams once it has ended.
 */
#include "tool_run.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace tuvrak {

ToolRun runTool(const QString& program, const QStringList& arguments, const QString& locale)
{
    QProcess process;
    if (!locale.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), locale);
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    // A timeout or a crash yields the default ToolRun, whose exitCode of -1 marks a run without a
    // usable result.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

}  // namespace tuvrak
