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

// The Open command's file dialog, behind a seam so that tests answer it without a modal dialog.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual FileChoice chooseLogFiles(QWidget* parent) = 0;
};

}  // namespace tuvrak
