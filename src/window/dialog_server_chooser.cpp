/*
 * Runs the connect dialog preset with the server stored in the user's settings and stores the
 * server the user accepted, so the next run starts from it. The settings come from dialogMemory;
 * they are read before the dialog and written only after OK.
 */
#include "window/dialog_server_chooser.h"

#include "session/tcp_kiss_source.h"
#include "settings/dialog_memory.h"
#include "window/connect_dialog.h"

namespace tuvrak {

namespace {
const QString hostKey = QStringLiteral("kissServer/host");
const QString portKey = QStringLiteral("kissServer/port");
}  // namespace

KissServer rememberedServer(const QSettings& settings)
{
    const QString host = settings.value(hostKey).toString().trimmed();
    bool valid = false;
    const uint port = settings.value(portKey).toUInt(&valid);
    // A missing, non-numeric or out-of-range port, such as 0 or 70000, falls back to
    // DefaultKissPort; a blank host falls back to localhost.
    return {host.isEmpty() ? QStringLiteral("localhost") : host,
            valid && port >= 1 && port <= 65535 ? static_cast<quint16>(port) : DefaultKissPort};
}

void rememberServer(QSettings& settings, const KissServer& server)
{
    settings.setValue(hostKey, server.host);
    settings.setValue(portKey, server.port);
}

std::optional<KissServer> DialogServerChooser::chooseServer(QWidget* parent)
{
    const std::unique_ptr<QSettings> settings = dialogMemory();
    ConnectDialog dialog(parent);
    dialog.setServer(rememberedServer(*settings));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const KissServer server = dialog.server();
    rememberServer(*settings, server);
    return server;
}

}  // namespace tuvrak
