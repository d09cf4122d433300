#pragma once

#include <QString>

class QWidget;

namespace tuvrak {

// Message boxes with an OK button only, behind a seam so that tests see the text and never block.
class MessageBox {
public:
    enum Icon { NoIcon, Information, Warning };
    virtual ~MessageBox() = default;
    virtual void show(QWidget* parent, const QString& caption, const QString& text, Icon icon) = 0;
    // A warning that stays in sight while the window goes on working (reception continues).
    virtual void showWithoutWaiting(QWidget* parent, const QString& caption, const QString& text) = 0;
};

}  // namespace tuvrak
