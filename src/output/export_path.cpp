/*
 * Path helpers for the exports: one replaces a file name's extension, the other tells whether two
 * paths reach one existing file.
 */
#include "output/export_path.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tuvrak {

QString withExtension(const QString& path, const QString& extension)
{
    // Both '/' and the native separator end the folder part. When neither occurs, -1 plus 1 gives
    // 0, so the whole path is the name.
    const qsizetype nameStart = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QDir::separator())) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before nameStart belongs to a folder: /a.b/pass with csv becomes /a.b/pass.csv.
    const QString stem = dot >= nameStart ? path.left(dot) : path;
    return stem + QLatin1Char('.') + extension;
}

bool isSameFile(const QString& first, const QString& second)
{
    // QFileInfo's own comparison holds two missing files for equal.
    const QFileInfo a(first);
    const QFileInfo b(second);
    // Canonical paths resolve '..' and symbolic links, so two spellings of one file compare equal.
    return a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath();
}

}  // namespace tuvrak
