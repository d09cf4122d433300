#pragma once

#include "frames/status_display.h"
#include "frames/kiss_frame.h"
#include "telemetry/channels.h"
#include "telemetry/telemetry_record.h"
#include "telemetry/value_text.h"

#include <QString>

#include <array>
#include <optional>

namespace tuvrak {

// A status display that keeps the latest frame's values and makes their texts on demand: the
// window copies them into its boxes when it repaints, the command-line exporter writes them to the
// TLM file. A box that no frame has filled since clear() has the empty text.
class StatusPanelState : public StatusDisplay {
public:
    explicit StatusPanelState(const ValueText& texts = ValueText());

    void showValue(int channel, double value) override;
    void showMessage(QByteArrayView bytes) override;
    void showStamp(QByteArrayView bytes) override;

    // Empties the value boxes, as the Open command does.
    void clearValues();
    // Empties everything: values, message and stamp; a new load starts from here.
    void clear();

    QString valueText(int channel) const;
    QString messageText() const;
    QString stampText() const;

private:
    ValueText texts_;
    std::array<std::optional<double>, ChannelCount> values_;
    // Raw bytes, turned into text only when shown: a long load touches these once per frame.
    std::array<quint8, MaxMessageLength> message_{};
    int messageLength_ = 0;
    std::array<quint8, FrameBufferSize> stamp_{};
    int stampLength_ = 0;
};

}  // namespace tuvrak
