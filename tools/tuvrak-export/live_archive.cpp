/*
 * Wraps an ArchiveWriter for the live modes: create reads the station and timings from the
 * program's settings and refuses a station the archive cannot name, and the constructor routes the
 * writer's reports to standard error and tallies the frames it could not archive. finish comes
 * once receiving ends; it waits for the writer and, if anything was missed, imports the recorded
 * session logs again with the same station, pass gap and write wait.
 */
#include "live_archive.h"

#include "archive_commands.h"
#include "console.h"

#include "archive/archive_import.h"
#include "archive/archive_texts.h"

#include <QFileInfo>

namespace tuvrak {

std::unique_ptr<LiveArchive> LiveArchive::create(const QString& location, const QString& programFolder)
{
    const Settings settings = readProgramSettings(programFolder);
    if (refusedStation(settings.station))
        return nullptr;
    return std::unique_ptr<LiveArchive>(new LiveArchive(location, settings));
}

LiveArchive::LiveArchive(const QString& location, const Settings& settings)
    : location_(location)
{
    station_ = settings.station;
    // Settings hold minutes; the writer and importer take ms, so 10 minutes become 600000.
    passGapMs_ = qint64(settings.passGapMinutes) * 60000;
    writeWaitMs_ = qint64(settings.archiveWaitMinutes) * 60000;
    writer_ = std::make_unique<ArchiveWriter>(location_, station_, passGapMs_, writeWaitMs_);
    // Reported from the writer's thread; a line on standard error is written whole.
    const auto say = [](const QString& text) { printLine(stderr, text); };
    // DirectConnection runs the handlers on the writer's thread with no event loop needed, which
    // is why the tally below takes mutex_.
    QObject::connect(writer_.get(), &ArchiveWriter::failed, writer_.get(), say, Qt::DirectConnection);
    QObject::connect(writer_.get(), &ArchiveWriter::waiting, writer_.get(), say, Qt::DirectConnection);
    QObject::connect(
        writer_.get(), &ArchiveWriter::streamArchived, writer_.get(),
        [this](const QString& logPath, qint64 added, qint64 alreadyThere, qint64 notArchived) {
            const QString name = QFileInfo(logPath).fileName();
            printLine(stderr, notArchived == 0 ? archivetexts::archived(name, added, alreadyThere)
                                               : archivetexts::partlyArchived(name, added, alreadyThere, notArchived));
            std::lock_guard lock(mutex_);
            notArchived_ += notArchived;
            if (notArchived > 0 && !missed_.contains(logPath))
                missed_ << logPath;
        },
        Qt::DirectConnection);
}

bool LiveArchive::finish()
{
    writer_->waitUntilWritten();
    QStringList missed;
    {
        std::lock_guard lock(mutex_);
        // Nothing missed: no import is needed.
        if (notArchived_ == 0)
            return true;
        missed = missed_;
    }
    // A session log holds every byte received: importing it adds exactly what the archive missed.
    for (const QString& log : std::as_const(missed)) {
        // A stream with no session log path, or a log gone from disk, cannot be imported again, so
        // the missed frames stay out and finish reports false.
        if (log.isEmpty() || !QFileInfo::exists(log))
            return false;
    }
    ImportOptions options;
    options.writeWaitMs = writeWaitMs_;
    const ImportReport report = importLogs(location_, station_, passGapMs_, missed, {}, options);
    for (const QString& line : report.archived)
        printLine(stderr, line);
    for (const QString& failure : report.failures)
        printLine(stderr, failure);
    return report.failures.isEmpty();
}

}  // namespace tuvrak
