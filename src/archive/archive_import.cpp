#include "archive/archive_import.h"

#include "archive/archive_texts.h"
#include "archive/archive_writer.h"
#include "session/decoding_session.h"

#include <QFileInfo>

#include <mutex>

namespace tuvrak {

ImportReport importLogs(const QString& location, const QString& station, qint64 passGapMs, const QStringList& paths,
                        const ImportProgress& progress)
{
    ImportReport report;
    std::mutex reportMutex;  // the writer reports from its own thread
    ArchiveWriter writer(location, station, passGapMs);
    QObject::connect(
        &writer, &ArchiveWriter::streamArchived, &writer,
        [&](const QString& logPath, qint64 added, qint64 alreadyThere) {
            std::lock_guard lock(reportMutex);
            report.archived << archivetexts::archived(QFileInfo(logPath).fileName(), added, alreadyThere);
        },
        Qt::DirectConnection);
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
    });
    session.startLogs(paths);
    session.runToEnd();
    writer.waitUntilWritten();
    std::lock_guard lock(reportMutex);
    report.failures = session.failures() + report.failures;
    return report;
}

}  // namespace tuvrak
