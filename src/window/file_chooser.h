#pragma once

#include <QStringList>

class QWidget;

namespace tuvrak {

// What the Open command gets back from its file dialog.
struct FileChoice {
    enum Outcome { Chosen, Cancelled, TooMany };
    Outcome outcome = Cancelled;
    QStringList paths;  // full paths, when Chosen
};

// The file dialogs of Open and Follow log, behind a seam so that tests answer it without a modal dialog.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual FileChoice chooseLogFiles(QWidget* parent) = 0;
    // File > Follow log: one log, Chosen with its path or Cancelled.
    virtual FileChoice chooseLogToFollow(QWidget* parent) = 0;
};

}  // namespace tuvrak
