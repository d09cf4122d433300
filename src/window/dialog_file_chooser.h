#pragma once

#include "window/file_chooser.h"

namespace tuvrak {

// The platform's file dialogs, log files offered first: several files to open, one to follow; the
// save dialog, with its question before a file is replaced, for a file to write.
class DialogFileChooser : public FileChooser {
public:
    FileChoice chooseLogFiles(QWidget* parent) override;
    FileChoice chooseLogToFollow(QWidget* parent) override;
    FileChoice chooseFileToWrite(QWidget* parent, const QString& caption, const QString& proposedPath,
                                 const QString& filters) override;
};

}  // namespace tuvrak
