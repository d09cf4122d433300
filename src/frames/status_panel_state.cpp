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
    changed_ = true;
}

void StatusPanelState::showMessage(QByteArrayView bytes)
{
    messageLength_ = copyBytes(bytes, message_);
    changed_ = true;
}

void StatusPanelState::showStamp(QByteArrayView bytes)
{
    stampLength_ = copyBytes(bytes, stamp_);
    changed_ = true;
}

void StatusPanelState::showLoadFailure(const QString& path, const QString& reason)
{
    failures_.append(QStringLiteral("%1 could not be read: %2").arg(path, reason));
    changed_ = true;
}

void StatusPanelState::clearValues()
{
    values_.fill(std::nullopt);
    changed_ = true;
}

void StatusPanelState::clear()
{
    clearValues();
    messageLength_ = 0;
    stampLength_ = 0;
    failures_.clear();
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

QStringList StatusPanelState::takeFailures()
{
    return std::exchange(failures_, {});
}

bool StatusPanelState::takeChanged()
{
    return std::exchange(changed_, false);
}

}  // namespace tuvrak
