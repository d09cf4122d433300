#include "window/user_settings.h"

namespace tuvrak {

std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tuvrak"),
                                       QStringLiteral("tuvrak-decoder"));
}

}  // namespace tuvrak
