#include "window/sorted_path_list.h"

#include "decoding/log_selection.h"

void SortedPathList::replace(const QStringList& paths)
{
    paths_ = sortedLogPaths(paths);
}
