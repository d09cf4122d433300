#pragma once

#include <QImage>

#include <initializer_list>

class QRect;
class QWidget;

namespace tuvrak {

// The area of widget as on screen, without the widgets left out. The widgets are painted into the
// image directly, so no repaint of the screen has to run in between.
QImage grabWithout(QWidget& widget, const QRect& area, std::initializer_list<QWidget*> leftOut);

}  // namespace tuvrak
