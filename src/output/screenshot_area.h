#pragma once

#include <QRect>
#include <QSize>

namespace tuvrak {

// The hidden picture buffer that the screenshot copies into has a sunken 2-pixel border and is
// as large as the client area, so the picture is the client area from its top-left corner less
// twice the border at the right and at the bottom (706 x 458 of a 710 x 462 client area).
inline constexpr int PictureBorderWidth = 2;

inline QRect screenshotArea(const QSize& clientArea)
{
    return QRect(0, 0, clientArea.width() - 2 * PictureBorderWidth, clientArea.height() - 2 * PictureBorderWidth);
}

}  // namespace tuvrak
