#pragma once

#include <QImage>
#include <QRgb>

#include <optional>

namespace tuvrak {

// The image as an 8-bit palette image of at most maxColors colours. Pixels of exactly the
// transparent colour get a palette entry of their own with alpha 0; every other pixel keeps its
// exact colour while the image has few enough colours; otherwise the palette holds the most used
// colours and every other pixel takes the nearest of them (never the transparent entry).
QImage toPaletteImage(const QImage& image, int maxColors, std::optional<QRgb> transparent);

}  // namespace tuvrak
