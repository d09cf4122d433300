#pragma once

#include <QSettings>

#include <memory>

namespace tuvrak {

// What the window's dialogs remember for the user (the server and the station given last).
std::unique_ptr<QSettings> userSettings();

}  // namespace tuvrak
