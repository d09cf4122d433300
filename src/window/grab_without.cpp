/*
 * Hides each left-out widget, grabs the area of widget as an image, then gives every left-out
 * widget back the hidden state it had before.
 */
#include "window/grab_without.h"

#include <QWidget>

#include <vector>

namespace tuvrak {

QImage grabWithout(QWidget& widget, const QRect& area, std::initializer_list<QWidget*> leftOut)
{
    std::vector<bool> hidden;
    for (QWidget* w : leftOut) {
        hidden.push_back(w->isHidden());
        w->hide();
    }
    QImage image = widget.grab(area).toImage();
    auto wasHidden = hidden.begin();
    for (QWidget* w : leftOut)
        w->setHidden(*wasHidden++);
    return image;
}

}  // namespace tuvrak
