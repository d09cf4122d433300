#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>

namespace tuvrak {

// The order in which one load decodes the chosen logs: by path, letter case ignored; paths that
// differ only in case keep the order they were given in.
inline QStringList sortedLogPaths(QStringList paths)
{
    std::stable_sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return paths;
}

}  // namespace tuvrak
