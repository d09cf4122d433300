/*
 * Turns the panel's stored numbers and raw bytes into texts on demand. Clearing only zeroes the
 * lengths and empties the values, leaving old bytes in place; each text reads just its length, so
 * a cleared box shows empty.
 */
#include "frames/status_panel_state.h"

#include "telemetry/byte_text.h"

namespace tuvrak {

StatusPanelState::StatusPanelState(const ValueText& texts)
    : texts_(texts)
{
}

void StatusPanelState::clearValues()
{
    values_.fill(std::nullopt);
}

void StatusPanelState::clear()
{
    clearValues();
    messageLength_ = 0;
    stampLength_ = 0;
}

QString StatusPanelState::valueText(int channel) const
{
    const auto& value = values_[static_cast<size_t>(channel)];
    // A channel no frame has set since clearing gives the empty text.
    return value ? texts_.channelText(channel, *value) : QString();
}

QString StatusPanelState::messageText() const
{
    return textFromBytes(QByteArrayView(message_.data(), messageLength_));
}

QString StatusPanelState::stampText() const
{
    return textFromBytes(QByteArrayView(stamp_.data(), stampLength_));
}

}  // namespace tuvrak
