#pragma once

#include "archive/archive_writer.h"
#include "settings/settings.h"

#include <QStringList>

#include <memory>
#include <mutex>

namespace tuvrak {

// What --kiss or --follow receive, archived under conf.ini's STATION as it is decoded. Standard
// error hears when the archive falls behind and what each session log added; the session logs of
// batches that failed are imported again at the end, once the archive can be written.
class LiveArchive {
public:
    // nullptr, said on standard error, when STATION cannot name a station.
    static std::unique_ptr<LiveArchive> create(const QString& location, const QString& programFolder);

    FrameSink* sink() { return writer_.get(); }
    // Waits for the writer, imports again the session logs of what it missed; true when every
    // received frame is archived.
    bool finish();

private:
    LiveArchive(const QString& location, const Settings& settings);

    const QString location_;
    QString station_;
    qint64 passGapMs_ = 0;
    qint64 writeWaitMs_ = 0;
    std::unique_ptr<ArchiveWriter> writer_;
    std::mutex mutex_;  // the writer reports from its own thread
    QStringList missed_;  // session logs of streams not wholly archived
    qint64 notArchived_ = 0;
};

}  // namespace tuvrak
