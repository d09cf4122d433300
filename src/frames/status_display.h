#pragma once

#include <QByteArrayView>

namespace tuvrak {

// The frame layouts' way to the status panel. Texts arrive as raw frame bytes and values as
// numbers, so a display that only shows the latest frame can format them when it repaints.
class StatusDisplay {
public:
    virtual ~StatusDisplay() = default;
    // Value box of a channel (0 to 3); its text is ValueText::channelText of the value.
    virtual void showValue(int channel, double value) = 0;
    // Message box and stamp label; bytes become text by the byte-to-text rule.
    virtual void showMessage(QByteArrayView bytes) = 0;
    virtual void showStamp(QByteArrayView bytes) = 0;
};

}  // namespace tuvrak
