#pragma once

// What the load run asks of the window while it decodes one file.
class LoadView {
public:
    virtual ~LoadView() = default;
    virtual void busy() = 0;
    virtual void idle() = 0;
    // Lets pending window events run once.
    virtual void pump() = 0;
    virtual void navigatorOn() = 0;
    virtual void fileDone() = 0;
    // Checked after every frame: true ends the file's reading there (the window is closing, or the
    // user cancelled); the records decoded so far stay and the file is done as usual.
    virtual bool stopRequested() const = 0;
};
