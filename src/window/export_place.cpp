/*
 * An empty failedPath in the ExportResult counts as success; only a failure opens the save dialog.
 */
#include "window/export_place.h"

#include "window/file_chooser.h"
#include "window/window_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tuvrak {

ExportResult exportOrAskWhere(const std::function<ExportResult(const QString& outputPath)>& write, FileChooser& chooser,
                              QWidget* parent)
{
    const ExportResult besideLog = write({});
    if (besideLog.failedPath.isEmpty())
        return besideLog;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Proposes the failed file's name inside the documents folder: a failure at /share/pass.csv
    // proposes Documents/pass.csv.
    const FileChoice chosen =
        chooser.chooseFileToWrite(parent, windowtext::saveDialogCaption(),
                                  QDir(documents).filePath(QFileInfo(besideLog.failedPath).fileName()), {});
    return chosen.outcome == FileChoice::Chosen ? write(chosen.paths.front()) : besideLog;
}

}  // namespace tuvrak
