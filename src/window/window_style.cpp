#include "window/window_style.h"

#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace tuvrak {

namespace windowstyle {

QFont sansFont(int pixelSize, bool bold)
{
    QFont font;
    // Narrow enough for the design's boxes, which were measured for MS Sans Serif.
    font.setFamilies(
        {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

void setBaseColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
}

void setBackgroundColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Button, color);
    widget->setPalette(palette);
}

void centreOnScreen(QWidget* window)
{
    if (const QScreen* screen = window->screen()) {
        QRect area(QPoint(), window->size());
        area.moveCenter(screen->availableGeometry().center());
        window->move(area.topLeft());
    }
}

}  // namespace windowstyle

}  // namespace tuvrak
