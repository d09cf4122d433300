#include "archive/archive_import.h"

#include "archive/archive_texts.h"
#include "archive/archive_writer.h"
#include "session/decoding_session.h"

#include <QFileInfo>

#include <mutex>

namespace tuvrak {

ImportReport importLogs(const QString& location, const QString& station, qint64 passGapMs, const QStringList& paths)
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
    session.addSink(&writer);
    session.startLogs(paths);
    session.runToEnd();
    writer.waitUntilWritten();
    std::lock_guard lock(reportMutex);
    report.failures = session.failures() + report.failures;
    return report;
}

}  // namespace tuvrak
