/*
 * Starts the decoder. A version or help request is answered before any QApplication exists, and
 * the program then exits. Otherwise it builds the application, quietens the connection warnings,
 * reads the settings once and hands them to the main window.
 */
#include "archive/driver_warnings.h"
#include "settings/settings.h"
#include "settings/version_option.h"
#include "window/main_window.h"
#include "window/program_start.h"
#include "window/window_texts.h"

#include <QApplication>

using namespace tuvrak;

int main(int argc, char** argv)
{
    if (printVersionIfAsked("tuvrak-decoder", argc, argv))
        return 0;
    if (printHelpIfAsked(windowtext::commandLineHelp(), argc, argv))
        return 0;
    QApplication app(argc, argv);
    quietenDroppedConnectionWarnings();
    // The settings are read here once; the window is given them.
    MainWindow window(readProgramSettings(QCoreApplication::applicationDirPath()));
    startProgram(window, QCoreApplication::arguments());
    return app.exec();
}
