// tuvrak-export: decodes logs, a KISS TCP server or a growing log as one load and writes the CSV
// and/or TLM file beside the log, exactly as the window's menu commands would; keeps and reads the
// telemetry archive. The mode is picked by the command line; each mode is a command of its own.
#include "archive/driver_warnings.h"
#include "command_line.h"
#include "console.h"
#include "settings/settings.h"
#include "settings/version_option.h"

#include <QCoreApplication>

using namespace tuvrak;

int main(int argc, char** argv)
{
    if (printVersionIfAsked("tuvrak-export", argc, argv))
        return Done;
    QCoreApplication app(argc, argv);
    quietenDroppedConnectionWarnings();
    // Read once, here: every command takes what it needs of them.
    const Settings settings = readProgramSettings(QCoreApplication::applicationDirPath());
    return runCommandLine(QCoreApplication::arguments(), settings);
}
