#pragma once

#include "window/message_box.h"

namespace tuvrak {

// A modal QMessageBox.
class DialogMessageBox : public MessageBox {
public:
    void show(QWidget* parent, const QString& caption, const QString& text, Icon icon) override;
};

}  // namespace tuvrak
