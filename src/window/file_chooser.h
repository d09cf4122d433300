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

// The file dialogs of Open, Follow log and of an export's other place, behind a seam so that tests
// answer them without a modal dialog.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual FileChoice chooseLogFiles(QWidget* parent) = 0;
    // File > Follow log: one log, Chosen with its path or Cancelled.
    virtual FileChoice chooseLogToFollow(QWidget* parent) = 0;
    // Where to save a file, proposedPath offered first; empty when cancelled.
    virtual QString chooseSavePath(QWidget* parent, const QString& proposedPath) = 0;
};

}  // namespace tuvrak
