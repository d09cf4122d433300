#include "window/export_place.h"

#include "window/file_chooser.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tuvrak {

ExportResult exportOrAskWhere(const std::function<ExportResult(const QString& outputPath)>& write,
                              FileChooser& chooser, QWidget* parent)
{
    const ExportResult besideLog = write({});
    if (besideLog.failedPath.isEmpty())
        return besideLog;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString chosen =
        chooser.chooseSavePath(parent, QDir(documents).filePath(QFileInfo(besideLog.failedPath).fileName()));
    return chosen.isEmpty() ? besideLog : write(chosen);
}

}  // namespace tuvrak
