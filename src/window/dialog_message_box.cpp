#include "window/dialog_message_box.h"

#include <QMessageBox>

namespace tuvrak {

void DialogMessageBox::show(QWidget* parent, const QString& caption, const QString& text, Icon icon)
{
    QMessageBox box(icon == Information ? QMessageBox::Information : QMessageBox::NoIcon, caption, text,
                    QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace tuvrak
