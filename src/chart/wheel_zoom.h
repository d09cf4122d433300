#pragma once

#include <cmath>

namespace tuvrak {

// The mouse wheel zooms every chart alike: a notch (Qt's angle delta of 120) towards the screen
// shows this share of the span in view, a notch away its inverse.
inline constexpr double WheelNotch = 120;
inline constexpr double ZoomPerNotch = 0.8;

// The factor by which notches (negative: away from the screen) change the span in view.
inline double wheelZoomFactor(double notches)
{
    return std::pow(ZoomPerNotch, notches);
}

}  // namespace tuvrak
