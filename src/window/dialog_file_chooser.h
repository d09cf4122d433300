#pragma once

#include "window/file_chooser.h"

namespace tuvrak {

// The platform's file-open dialog: several files at once, log files offered first.
class DialogFileChooser : public FileChooser {
public:
    FileChoice chooseLogFiles(QWidget* parent) override;
};

}  // namespace tuvrak
