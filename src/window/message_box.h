#pragma once

#include <QString>

class QWidget;

namespace tuvrak {

// Message boxes with an OK button only, behind a seam so that tests see the text and never block.
class MessageBox {
public:
    enum Icon { NoIcon, Information };
    virtual ~MessageBox() = default;
    virtual void show(QWidget* parent, const QString& caption, const QString& text, Icon icon) = 0;
};

}  // namespace tuvrak
