#pragma once

#include "session/byte_source.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace tuvrak {

// Makes the byte sources of logs and followed logs: files, unless a test hands out sources whose
// bytes it releases itself, so that "still being decoded" is a state the test holds, not a race.
class SourceFactory {
public:
    virtual ~SourceFactory() = default;

    // The logs in sortedLogPaths() order, one log() source each.
    std::vector<std::unique_ptr<ByteSource>> logs(const QStringList& paths);
    // A FileSource.
    virtual std::unique_ptr<ByteSource> log(const QString& path);
    // A FollowedLogSource.
    virtual std::unique_ptr<ByteSource> followedLog(const QString& path);
};

}  // namespace tuvrak
