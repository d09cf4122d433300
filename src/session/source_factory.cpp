/*
 * Turns log paths into byte sources, a FileSource per log and a FollowedLogSource per followed
 * log; a batch of logs keeps sortedLogPaths() order.
 */
#include "session/source_factory.h"

#include "session/file_source.h"
#include "session/followed_log_source.h"
#include "session/log_selection.h"

namespace tuvrak {

std::vector<std::unique_ptr<ByteSource>> SourceFactory::logs(const QStringList& paths)
{
    std::vector<std::unique_ptr<ByteSource>> sources;
    // Each path goes through the virtual log(), so an override fills the batch too.
    for (const QString& path : sortedLogPaths(paths))
        sources.push_back(log(path));
    return sources;
}

std::unique_ptr<ByteSource> SourceFactory::log(const QString& path)
{
    return std::make_unique<FileSource>(path);
}

std::unique_ptr<ByteSource> SourceFactory::followedLog(const QString& path)
{
    return std::make_unique<FollowedLogSource>(path);
}

}  // namespace tuvrak
