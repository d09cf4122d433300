#pragma once

#include <QStringList>

namespace tuvrak {

class Form1;

// Shows the window; logs named on the command line (arguments[0] is the program) are loaded as one
// Open command once the event loop runs, so the window appears first. Without logs nothing loads.
void startProgram(Form1& window, const QStringList& arguments);

}  // namespace tuvrak
