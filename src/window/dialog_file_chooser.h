#pragma once

#include "window/file_chooser.h"

namespace tuvrak {

// The platform's file-open dialog, log files offered first: several files to open, one to follow.
class DialogFileChooser : public FileChooser {
public:
    FileChoice chooseLogFiles(QWidget* parent) override;
    FileChoice chooseLogToFollow(QWidget* parent) override;
};

}  // namespace tuvrak
