#pragma once

#include "window/file_chooser.h"

namespace tuvrak {

// The platform's file dialogs: log files offered first, several to open or one to follow; and the
// save dialog.
class DialogFileChooser : public FileChooser {
public:
    FileChoice chooseLogFiles(QWidget* parent) override;
    FileChoice chooseLogToFollow(QWidget* parent) override;
    QString chooseSavePath(QWidget* parent, const QString& proposedPath) override;
};

}  // namespace tuvrak
