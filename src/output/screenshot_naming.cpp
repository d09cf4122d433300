/*
 * Chooses the screenshot's BMP path from the current log's file name and the image folder.
 */
#include "output/screenshot_naming.h"

#include "output/export_path.h"
#include "output/output_texts.h"

#include <QDir>
#include <QFileInfo>

namespace tuvrak {

ImagePathChoice screenshotImagePath(const QString& currentLogPath, const QString& imageFolder)
{
    if (currentLogPath.isEmpty())
        return {{}, outputtexts::noInputFile()};
    // Only the file name is used, and every "tuvrak-" in it is dropped: tuvrak-pass.kss becomes
    // pass.bmp.
    const QString name = QFileInfo(currentLogPath).fileName().remove(QStringLiteral("tuvrak-"));
    const QString path = QDir(imageFolder).filePath(withExtension(name, QStringLiteral("bmp")));
    // This matters only for a log ending in .bmp inside the image folder.
    if (isSameFile(path, currentLogPath))
        return {{}, outputtexts::isTheLogFile(path)};
    return {path, {}};
}

}  // namespace tuvrak
