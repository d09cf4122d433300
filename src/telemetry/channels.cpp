/*
 * Gives each of the four channels its caption and unit text from fixed tables indexed by channel
 * number.
 */
#include "telemetry/channels.h"

#include <array>

namespace tuvrak {

namespace {
constexpr std::array<const char*, ChannelCount> captions = {
    "timestamp        ",
    "Batt bus voltage ",
    "OBC temperature  ",
    "cmd counter      ",
};
constexpr std::array<const char*, ChannelCount> units = {"", "V", "C", ""};
}  // namespace

QString channelCaption(int channel)
{
    // at() throws std::out_of_range for a channel outside 0..3.
    return QString::fromLatin1(captions.at(channel));
}

QString channelUnit(int channel)
{
    return QString::fromLatin1(units.at(channel));
}

}  // namespace tuvrak
