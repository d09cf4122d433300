/*
 * Opens the dialogs' INI file in the user's configuration folder; the caller owns the returned
 * QSettings.
 */
#include "settings/dialog_memory.h"

#include "settings/settings.h"

#include <QDir>

namespace tuvrak {

std::unique_ptr<QSettings> dialogMemory()
{
    return std::make_unique<QSettings>(QDir(userConfigFolder()).filePath(QString::fromLatin1(DialogMemoryFileName)),
                                       QSettings::IniFormat);
}

}  // namespace tuvrak
