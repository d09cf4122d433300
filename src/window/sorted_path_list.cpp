/*
 * Replaces the list with the given paths, put in load order by sortedLogPaths.
 */
#include "window/sorted_path_list.h"

#include "session/log_selection.h"

namespace tuvrak {

void SortedPathList::replace(const QStringList& paths)
{
    paths_ = sortedLogPaths(paths);
}

}  // namespace tuvrak
