/*
 * Shows messages through QMessageBox, either blocking until OK or left open while the caller goes
 * on.
 */
#include "window/dialog_message_box.h"

#include <QMessageBox>

namespace tuvrak {

void DialogMessageBox::show(QWidget* parent, const QString& caption, const QString& text, Icon icon)
{
    // Any icon other than Information shows none.
    QMessageBox box(icon == Information ? QMessageBox::Information : QMessageBox::NoIcon, caption, text,
                    QMessageBox::Ok, parent);
    box.exec();
}

void DialogMessageBox::showWithoutWaiting(QWidget* parent, const QString& caption, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
    // Otherwise each closed box stays alive until its parent goes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

}  // namespace tuvrak
