#pragma once

#include <QStringList>

namespace tuvrak {

// The Open command's hidden list of chosen log files, in the order one load decodes them
// (sortedLogPaths): alphabetical with letter case ignored; a path chosen twice stays twice.
class SortedPathList {
public:
    void replace(const QStringList& paths);
    const QStringList& paths() const { return paths_; }

private:
    QStringList paths_;
};

}  // namespace tuvrak
