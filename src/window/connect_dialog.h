#pragma once

#include "window/server_chooser.h"

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QSpinBox;

namespace tuvrak {

// Host and port of a KISS server; OK only while a host is given.
class ConnectDialog : public QDialog {
    Q_OBJECT

public:
    explicit ConnectDialog(QWidget* parent = nullptr);

    void setServer(const KissServer& server);
    // The host without surrounding spaces.
    KissServer server() const;

private:
    void updateOkButton();

    QLineEdit* hostBox_ = nullptr;
    QSpinBox* portBox_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace tuvrak
