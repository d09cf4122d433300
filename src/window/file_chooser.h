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

// The file dialogs of Open, Follow log and the exports, behind a seam so that tests answer them
// without a modal dialog.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual FileChoice chooseLogFiles(QWidget* parent) = 0;
    // File > Follow log: one log, Chosen with its path or Cancelled.
    virtual FileChoice chooseLogToFollow(QWidget* parent) = 0;
    // A file to write, proposed by its path: Chosen with the path or Cancelled. Choosing an existing
    // file has been confirmed by the user.
    virtual FileChoice chooseFileToWrite(QWidget* parent, const QString& caption, const QString& proposedPath,
                                         const QString& filters) = 0;
};

}  // namespace tuvrak
