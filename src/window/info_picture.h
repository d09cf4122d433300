#pragma once

#include <QImage>

namespace tuvrak {

// The Info window's picture, 300 x 205 pixels: the satellite passing over a ground station.
QImage drawInfoPicture();

}  // namespace tuvrak
