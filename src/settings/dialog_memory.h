#pragma once

#include <QSettings>

#include <memory>

namespace tuvrak {

inline constexpr auto DialogMemoryFileName = "dialogs.ini";

// What the window's dialogs remember for the user (the server and the station given last), in
// dialogs.ini beside the user's own conf.ini.
std::unique_ptr<QSettings> dialogMemory();

}  // namespace tuvrak
