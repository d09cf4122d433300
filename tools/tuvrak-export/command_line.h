#pragma once

#include <QStringList>

namespace tuvrak {

struct Settings;

// Parses the arguments with every command's options (one usage text: --help lists them all), picks
// the one command they ask for and runs it; the program's exit status.
int runCommandLine(const QStringList& arguments, const Settings& settings);

}  // namespace tuvrak
