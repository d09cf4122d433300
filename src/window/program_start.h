#pragma once

#include <QStringList>

namespace tuvrak {

class MainWindow;

// Shows the window; logs named on the command line (arguments[0] is the program) are loaded as one
// Open command once the event loop runs, so the window appears first. Without logs nothing loads.
void startProgram(MainWindow& window, const QStringList& arguments);

}  // namespace tuvrak
