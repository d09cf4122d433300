/*
 * Keeps the whole text in fullText_ and derives the shown text from it again at every set and
 * every resize, so widening the label brings back what was cut.
 */
#include "window/elided_label.h"

#include <QResizeEvent>

namespace tuvrak {

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    // So the shortened string is never read as markup.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text)
{
    fullText_ = text;
    setToolTip(text);
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Any width will do: the text is shortened to fit.
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    const int room = contentsRect().width() - 2 * margin() - 2 * indent();
    setText(fontMetrics().elidedText(fullText_, Qt::ElideMiddle, std::max(room, 0)));
}

}  // namespace tuvrak
