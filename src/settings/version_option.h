#pragma once

namespace tuvrak {

// Prints "<program> <version>" and returns true when an argument is --version. Reads argv before
// any application object exists, so the window program answers without a display.
bool printVersionIfAsked(const char* program, int argc, const char* const* argv);

}  // namespace tuvrak
