/*
 * Builds a form of host line and port spin box above OK and Cancel, and turns the two fields back
 * into a KissServer. The OK button follows the host text: each edit reruns updateOkButton, which
 * asks server() for the trimmed host with any brackets removed, so OK stays disabled while that
 * host is empty.
 */
#include "window/connect_dialog.h"

#include "window/window_texts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace tuvrak {

ConnectDialog::ConnectDialog(QWidget* parent)
    : QDialog(parent)
    , hostBox_(new QLineEdit(this))
    , portBox_(new QSpinBox(this))
    , buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(windowtext::connectDialogCaption());
    hostBox_->setObjectName(QStringLiteral("hostBox"));
    portBox_->setObjectName(QStringLiteral("portBox"));
    // Port 0 cannot be entered, and QSpinBox clamps a value outside this range that setServer
    // passes in.
    portBox_->setRange(1, 65535);

    auto* layout = new QFormLayout(this);
    layout->addRow(windowtext::hostLabel(), hostBox_);
    layout->addRow(windowtext::portLabel(), portBox_);
    layout->addRow(buttons_);

    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(hostBox_, &QLineEdit::textChanged, this, &ConnectDialog::updateOkButton);
    // Run once here so the button is right before anything is typed; the empty host leaves OK
    // disabled.
    updateOkButton();
}

void ConnectDialog::setServer(const KissServer& server)
{
    hostBox_->setText(server.host);
    portBox_->setValue(server.port);
}

KissServer ConnectDialog::server() const
{
    // For example, " [::1] " trims to "[::1]" and the check below strips it to "::1"; "[]" has
    // size 2 and stays as typed.
    QString host = hostBox_->text().trimmed();
    // An IPv6 address as the status line writes it ("[::1]") is taken too.
    if (host.size() > 2 && host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    return {host, static_cast<quint16>(portBox_->value())};
}

void ConnectDialog::updateOkButton()
{
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!server().host.isEmpty());
}

}  // namespace tuvrak
