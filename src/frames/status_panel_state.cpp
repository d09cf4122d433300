#include "frames/status_panel_state.h"

#include "telemetry/byte_text.h"

#include <algorithm>

namespace tuvrak {

namespace {
template <size_t N>
int copyBytes(QByteArrayView bytes, std::array<quint8, N>& into)
{
    const int length = static_cast<int>(std::min<qsizetype>(bytes.size(), N));
    std::copy_n(bytes.data(), length, into.data());
    return length;
}
}  // namespace

StatusPanelState::StatusPanelState(const ValueText& texts)
    : texts_(texts)
{
}

void StatusPanelState::showValue(int channel, double value)
{
    values_[static_cast<size_t>(channel)] = value;
}

void StatusPanelState::showMessage(QByteArrayView bytes)
{
    messageLength_ = copyBytes(bytes, message_);
}

void StatusPanelState::showStamp(QByteArrayView bytes)
{
    stampLength_ = copyBytes(bytes, stamp_);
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
