#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace tuvrak {

// A KISS TCP server to connect to.
struct KissServer {
    QString host;
    quint16 port = 0;

    bool operator==(const KissServer&) const = default;
};

// Asks which KISS server to connect to, behind a seam so that tests answer without a modal dialog.
class ServerChooser {
public:
    virtual ~ServerChooser() = default;
    // None when the user cancelled.
    virtual std::optional<KissServer> chooseServer(QWidget* parent) = 0;
};

}  // namespace tuvrak
