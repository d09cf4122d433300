/*
 * Routes the decoded frames of live loads to an archive writer and keeps track of what the archive
 * missed. configure() replaces the writer, and the FrameSink calls forward to it only while the
 * current stream is archived. The writer's failures, resumptions and per-stream results arrive
 * queued and record missed session logs. importMissed() hands these to the BackgroundImport one
 * batch at a time, importEnded() puts a failed batch back, and finish() drains all of this for a
 * program about to end.
 */
#include "station/station_archive.h"

#include "archive/archive_reader.h"
#include "archive/archive_texts.h"
#include "archive/archive_writer.h"
#include "session/reception_controller.h"
#include "station/station_texts.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <utility>

namespace tuvrak {

StationArchive::StationArchive(const ReceptionController& reception, QObject* parent)
    : QObject(parent)
    , reception_(reception)
{
    connect(&import_, &BackgroundImport::progress, this, &StationArchive::importProgress);
    connect(&import_, &BackgroundImport::finished, this, &StationArchive::importEnded);
}

StationArchive::~StationArchive() = default;

void StationArchive::configure(const StationConfig& config)
{
    // The stream still open under the old writer is ended before that writer is dropped.
    if (archiving_)
        writer_->streamEnded();
    archiving_ = false;
    writer_.reset();
    config_ = config;
    // What was missed belongs to the archive before.
    behind_ = false;
    missed_.clear();
    // An unusable station name both stops archiving and becomes the text beside the reception's
    // status.
    behindText_ = config.stationProblem.isEmpty() ? QString() : stationtexts::notArchived(config.stationProblem);
    if (config.archive.isEmpty() || !config.stationProblem.isEmpty())
        return;
    writer_ = std::make_unique<ArchiveWriter>(config.archive, config.station, config.passGapMs, config.writeWaitMs);
    // Said from the writer's thread, taken on this one.
    connect(writer_.get(), &ArchiveWriter::failed, this, &StationArchive::fallBehind, Qt::QueuedConnection);
    connect(writer_.get(), &ArchiveWriter::resumed, this, &StationArchive::catchUp, Qt::QueuedConnection);
    connect(writer_.get(), &ArchiveWriter::waiting, this, &StationArchive::notice, Qt::QueuedConnection);
    connect(writer_.get(), &ArchiveWriter::streamArchived, this, &StationArchive::streamArchived, Qt::QueuedConnection);
}

// Decided per stream: the frames a reception has received are still archived after Disconnect.
void StationArchive::streamStarted(const QString& logPath, bool live)
{
    archiving_ = writer_ && reception_.isLiveLoad();
    if (!archiving_)
        return;
    writer_->streamStarted(logPath, live);
    stream_ = logPath;
    // If the archive is already behind, this stream's log is queued for the catch-up from its
    // start.
    if (behind_)
        miss(logPath);
}

void StationArchive::frameDecoded(const DecodedFrame& frame)
{
    if (archiving_)
        writer_->frameDecoded(frame);
}

void StationArchive::strayBytesCounted(qint64 sinceStreamStart)
{
    if (archiving_)
        writer_->strayBytesCounted(sinceStreamStart);
}

void StationArchive::streamEnded()
{
    if (archiving_)
        writer_->streamEnded();
    archiving_ = false;
}

void StationArchive::fallBehind(const QString& message)
{
    behind_ = true;
    behindText_ = message;
    // stream_ is the stream whose batch failed; when it has no log on disk, the loss is kept in
    // lost_.
    miss(stream_);
    emit behind(message);
}

void StationArchive::catchUp()
{
    // Only the first resume after a failure starts a catch-up; repeated resumes do nothing.
    if (!std::exchange(behind_, false))
        return;
    behindText_.clear();
    importMissed();
}

void StationArchive::streamArchived(const QString& logPath, qint64 added, qint64 alreadyThere, qint64 fromOthers,
                                    qint64 notArchived)
{
    const QString name = QFileInfo(logPath).fileName();
    emit notice(notArchived == 0 ? archivetexts::archived(name, added, alreadyThere, fromOthers)
                                 : archivetexts::partlyArchived(name, added, alreadyThere, fromOthers, notArchived));
    if (notArchived > 0)
        miss(logPath);
}

// A session log holds every byte received: importing it adds exactly what the archive missed.
void StationArchive::miss(const QString& logPath)
{
    // A log that is gone cannot be imported, so its frames count as lost; a path already queued is
    // queued only once.
    if (logPath.isEmpty() || !QFileInfo::exists(logPath))
        lost_ = true;
    else if (!missed_.contains(logPath))
        missed_.append(logPath);
}

QStringList StationArchive::knownStations() const
{
    QString error;
    const std::unique_ptr<ArchiveReader> reader =
        config_.archive.isEmpty() ? nullptr : ArchiveReader::open(config_.archive, &error);
    return reader ? reader->stations() : QStringList();
}

bool StationArchive::importLogs(const QString& station, const QStringList& logPaths)
{
    ImportOptions options;
    options.writeWaitMs = config_.writeWaitMs;
    if (!import_.start(config_.archive, station, config_.passGapMs, logPaths, options))
        return false;
    emit importStarted();
    return true;
}

// After the import that runs, if one does; not while the archive is known to be behind.
void StationArchive::importMissed()
{
    if (behind_ || missed_.isEmpty() || import_.isRunning())
        return;
    // The batch moves into catchingUp_, so logs missed while it runs wait in missed_ for the next
    // batch.
    if (importLogs(config_.station, missed_))
        catchingUp_ = std::exchange(missed_, {});
}

void StationArchive::importEnded(const ImportReport& report)
{
    const QStringList tried = std::exchange(catchingUp_, {});
    // Only a catch-up batch is queued again; a user's import that fails is just reported. Setting
    // behind_ keeps importMissed() below from retrying at once.
    if (!tried.isEmpty() && (!report.failures.isEmpty() || report.cancelled)) {
        // Tried again once a batch reaches the archive again.
        behind_ = true;
        for (const QString& path : tried)
            miss(path);
    }
    emit importFinished(report);
    importMissed();
}

bool StationArchive::finish()
{
    if (!writer_)
        return true;
    // sendPostedEvents then runs the writer's queued failed, resumed and streamArchived calls on
    // this object, so every miss is recorded before the final imports.
    writer_->waitUntilWritten();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // This first wait lets a running import end, and that end may itself start a catch-up.
    import_.waitUntilIdle();
    // One more try with the archive as it is now.
    behind_ = false;
    importMissed();
    import_.waitUntilIdle();
    // True only if nothing was lost, the last batch succeeded and no log is still waiting.
    return !lost_ && !behind_ && missed_.isEmpty();
}

}  // namespace tuvrak
