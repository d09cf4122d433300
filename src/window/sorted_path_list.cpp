#include "window/sorted_path_list.h"

#include <algorithm>

void SortedPathList::replace(const QStringList& paths)
{
    paths_.clear();
    for (const QString& path : paths)
        add(path);
}

void SortedPathList::add(const QString& path)
{
    const auto at = std::upper_bound(paths_.begin(), paths_.end(), path, [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    paths_.insert(at, path);
}
