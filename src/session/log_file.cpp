/*
 * Opens a log file for reading, turning a folder or a failed open into a reason text.
 */
#include "session/log_file.h"

#include <QFileInfo>

namespace tuvrak {

QString openLogFile(QFile& file, QIODevice::OpenMode mode)
{
    if (QFileInfo(file.fileName()).isDir())
        return QStringLiteral("is a folder");
    if (!file.open(mode))
        return file.errorString();
    return {};
}

}  // namespace tuvrak
