#pragma once

#include <QStringList>

// The Open command's hidden list of chosen log files: kept sorted alphabetically with letter case
// ignored; a path added twice stays twice.
class SortedPathList {
public:
    void replace(const QStringList& paths);
    void add(const QString& path);
    const QStringList& paths() const { return paths_; }

private:
    QStringList paths_;
};
