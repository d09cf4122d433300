/*
 * Runs a decoding session that is sink-only and has an ArchiveWriter as its sink, so logs decode
 * as a load decodes them while the writer stores their frames on its own thread. Writer signals
 * are handled directly on that thread and fill the report under a mutex. Session signals fill it
 * on the calling thread. After the session runs to its end, the call blocks until the writer is
 * done, then puts the failure lines in order.
 */
#include "archive/archive_import.h"

#include "archive/archive_texts.h"
#include "archive/archive_writer.h"
#include "session/decoding_session.h"

#include <QFileInfo>

#include <mutex>

namespace tuvrak {

ImportReport importLogs(const QString& location, const QString& station, qint64 passGapMs, const QStringList& paths,
                        const ImportProgress& progress, const ImportOptions& options)
{
    ImportReport report;
    QStringList unfinished;  // the logs not wholly archived, said after the reasons
    QStringList withoutFrames;
    std::mutex reportMutex;  // the writer reports from its own thread
    ArchiveWriter writer(location, station, passGapMs, options.writeWaitMs);
    // Fires per log once it is written. A log with some frames not written goes to unfinished, so
    // its line lands after all other failures rather than among the archived ones.
    QObject::connect(
        &writer, &ArchiveWriter::streamArchived, &writer,
        [&](const QString& logPath, qint64 added, qint64 alreadyThere, qint64 fromOthers, qint64 notArchived) {
            // A file without a frame is named as a load names it, not as a log of nothing archived.
            if (added == 0 && alreadyThere == 0 && notArchived == 0)
                return;
            std::lock_guard lock(reportMutex);
            const QString name = QFileInfo(logPath).fileName();
            report.notArchived += notArchived;
            if (notArchived == 0)
                report.archived << archivetexts::archived(name, added, alreadyThere, fromOthers);
            else
                unfinished << archivetexts::partlyArchived(name, added, alreadyThere, fromOthers, notArchived);
        },
        Qt::DirectConnection);
    if (options.waiting) {
        QObject::connect(&writer, &ArchiveWriter::waiting, &writer, options.waiting, Qt::DirectConnection);
    }
    QObject::connect(
        &writer, &ArchiveWriter::failed, &writer,
        [&](const QString& message) {
            std::lock_guard lock(reportMutex);
            report.failures << message;
        },
        Qt::DirectConnection);
    DecodingSession session;
    session.setSinkOnly(true);
    session.addSink(&writer);
    if (progress) {
        QObject::connect(&session, &DecodingSession::progress, &session,
                         [&](const QString& logPath, qint64 position, qint64 size) {
                             if (!progress(logPath, position, size))
                                 session.cancel();
                         });
    }
    QObject::connect(&session, &DecodingSession::finished, &session, [&](const LoadSummary& summary) {
        report.cancelled = summary.cancelled;
        report.stoppedAt = summary.stoppedAt;
        withoutFrames = summary.withoutFrames;
        for (const StreamStrayBytes& stream : summary.strayBytes)
            report.stray << strayBytesFound(QFileInfo(stream.logPath).fileName(), stream.bytes);
    });
    session.startLogs(paths);
    session.runToEnd();
    // Without this wait the report would be read while the writer still had batches to write or to
    // fail.
    writer.waitUntilWritten();
    std::lock_guard lock(reportMutex);
    // Failures in a fixed order: logs the session could not read, logs without a frame, failed
    // writer batches, then the partly archived logs. For example: unreadable a.kss, empty b.kss, a
    // failed batch, then "c.kss: 12 frames not archived".
    report.failures = session.failures() + withoutFrames + report.failures + unfinished;
    return report;
}

}  // namespace tuvrak
