#pragma once

class QString;

namespace tuvrak {

// The options a program answers before any application object exists, so the window program
// answers them without a display.

// Prints "<program> <version>" and returns true when an argument is --version.
bool printVersionIfAsked(const char* program, int argc, const char* const* argv);

// Prints help and returns true when an argument is --help or -h.
bool printHelpIfAsked(const QString& help, int argc, const char* const* argv);

}  // namespace tuvrak
