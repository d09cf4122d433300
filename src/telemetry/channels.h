#pragma once

#include <QString>

namespace tuvrak {

// The four fixed telemetry channels. Index = position in every control array and in channelValue.
inline constexpr int ChannelCount = 4;

enum Channel : int { TimeChannel = 0, VoltageChannel = 1, TemperatureChannel = 2, CounterChannel = 3 };

// A raw field reading to its physical value: raw * scale + offset.
struct Calibration {
    double scale;
    double offset;
    constexpr double operator()(double raw) const { return raw * scale + offset; }
};
inline constexpr Calibration VoltageCalibration{0.0029, 0.023};
inline constexpr Calibration TemperatureCalibration{0.1728239, -277.746};

// Caption texts keep their trailing spaces: the CSV header, the TLM file and the chart caption print them.
QString channelCaption(int channel);
QString channelUnit(int channel);

}  // namespace tuvrak
