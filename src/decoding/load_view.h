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
};
