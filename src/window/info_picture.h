#pragma once

#include <QImage>

// The Info window's picture, 300 x 205 pixels: the satellite passing over a ground station.
QImage drawInfoPicture();
