#pragma once

#include "window/server_chooser.h"

class QSettings;

namespace tuvrak {

// The server given last, or localhost:8001 (a software modem's usual KISS port) the first time.
KissServer rememberedServer(const QSettings& settings);
void rememberServer(QSettings& settings, const KissServer& server);

// The modal connect dialog, filled with the server given last, which it remembers in the user's settings.
class DialogServerChooser : public ServerChooser {
public:
    std::optional<KissServer> chooseServer(QWidget* parent) override;
};

}  // namespace tuvrak
