#pragma once

#include "frames/kiss_frame.h"
#include "telemetry/channels.h"
#include "telemetry/telemetry_record.h"
#include "telemetry/value_text.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>

#include <array>
#include <optional>

namespace tuvrak {

// The status panel as the frame layouts fill it: the latest frame's values and texts, kept as
// numbers and raw bytes (a long load touches them once per frame, inline) and turned into texts on
// demand: the window's status panel shows them, the command-line exporter writes them to the TLM
// file. A box that no frame has filled since clear() has the empty text.
class StatusPanelState {
public:
    explicit StatusPanelState(const ValueText& texts = ValueText());

    // Value box of a channel (0 to 3); its text is ValueText::channelText of the value.
    void showValue(int channel, double value) { values_[static_cast<size_t>(channel)] = value; }
    // Message box and stamp label; bytes become text by the byte-to-text rule.
    void showMessage(QByteArrayView bytes) { messageLength_ = copyBytes(bytes, message_); }
    void showStamp(QByteArrayView bytes) { stampLength_ = copyBytes(bytes, stamp_); }

    // Empties the value boxes, as the Open command does.
    void clearValues();
    // Empties everything: values, message and stamp; a new load starts from here.
    void clear();

    QString valueText(int channel) const;
    QString messageText() const;
    QString stampText() const;

private:
    template <size_t N> static int copyBytes(QByteArrayView bytes, std::array<quint8, N>& into)
    {
        const int length = static_cast<int>(std::min<qsizetype>(bytes.size(), N));
        std::copy_n(bytes.data(), length, into.data());
        return length;
    }

    ValueText texts_;
    std::array<std::optional<double>, ChannelCount> values_;
    std::array<quint8, MaxMessageLength> message_{};
    int messageLength_ = 0;
    std::array<quint8, FrameBufferSize> stamp_{};
    int stampLength_ = 0;
};

}  // namespace tuvrak
