#pragma once

#include "decoding/load_view.h"

namespace tuvrak {

// The load view of a run without a window (the command-line exporter, benchmarks): nothing to
// show, nothing to pump, never stopped.
class HeadlessLoadView : public LoadView {
public:
    void busy() override {}
    void idle() override {}
    void pump() override {}
    void navigatorOn() override {}
    void fileDone() override {}
    bool stopRequested() const override { return false; }
};

}  // namespace tuvrak
