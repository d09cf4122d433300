#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace tuvrak {

// Fonts and colours of the window design. Sizes are given in pixels so that texts fit their
// fixed boxes whatever dots-per-inch the screen reports.
namespace windowstyle {

inline constexpr QColor background(240, 240, 240);
inline constexpr QColor captionGrey(0x80, 0x80, 0x80);
inline constexpr QColor valueBoxWhite(255, 255, 255);
inline constexpr QColor selectedValueBox(255, 255, 192);
// The history's plots: their paper, grid, axes and texts.
inline constexpr QColor plotPaper(255, 255, 255);
inline constexpr QColor plotGrid(228, 228, 228);
inline constexpr QColor plotAxis(96, 96, 96);
inline constexpr QColor plotText(48, 48, 48);

// 8.25 pt, 9.75 pt and 13.5 pt at 96 dots per inch.
inline constexpr int smallPixels = 11;
inline constexpr int mediumPixels = 13;
inline constexpr int largePixels = 18;

QFont sansFont(int pixelSize, bool bold = false);

void setTextColor(QWidget* widget, const QColor& color);
void setBaseColor(QWidget* widget, const QColor& color);
// The colour of the window and of its buttons.
void setBackgroundColor(QWidget* widget, const QColor& color);

// Places a top-level window, not yet shown, in the middle of its screen.
void centreOnScreen(QWidget* window);

}  // namespace windowstyle

}  // namespace tuvrak
