#pragma once

#include <QtGlobal>

namespace tuvrak {

// What the load run asks of the window while it decodes one file.
class LoadView {
public:
    virtual ~LoadView() = default;
    virtual void busy() = 0;
    virtual void idle() = 0;
    // Lets pending window events run once.
    virtual void pump() = 0;
    // How far the file has been read, reported just before a pump a few times a second; a view
    // without a progress display ignores it.
    virtual void progress(qint64 /*bytesRead*/, qint64 /*fileSize*/) {}
    virtual void navigatorOn() = 0;
    virtual void fileDone() = 0;
    // Checked after every frame: true ends the file's reading there (the window is closing, or the
    // user cancelled); the records decoded so far stay and the file is done as usual.
    virtual bool stopRequested() const = 0;
};

}  // namespace tuvrak
