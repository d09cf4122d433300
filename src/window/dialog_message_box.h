#pragma once

#include "window/message_box.h"

namespace tuvrak {

// A modal QMessageBox, or a non-modal one that deletes itself when closed.
class DialogMessageBox : public MessageBox {
public:
    void show(QWidget* parent, const QString& caption, const QString& text, Icon icon) override;
    void showWithoutWaiting(QWidget* parent, const QString& caption, const QString& text) override;
};

}  // namespace tuvrak
