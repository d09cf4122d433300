#include "reception_run.h"

#include "console.h"
#include "record_stream.h"
#include "submission_progress.h"
#include "termination_signals.h"

#include "output/export_commands.h"
#include "output/output_texts.h"
#include "session/decoding_session.h"
#include "session/reception_controller.h"
#include "station/station_archive.h"
#include "station/station_submission.h"
#include "telemetry/value_text.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <memory>
#include <unistd.h>
#include <vector>

namespace tuvrak {

namespace {
// One status line a second at most: enough to see reception going on.
constexpr int CountIntervalMs = 1000;

// With --stream, standard output carries the CSV lines alone.
bool report(const ExportResult& result, bool streaming)
{
    printLine(result.ok && !streaming ? stdout : stderr, result.statusText);
    return result.ok;
}

// The exports of what was decoded; false when one could not be written.
bool writeExports(const ReceptionRun& run, const DecodingSession& session, const ValueText& texts)
{
    const QString logPath = session.currentLogPath();
    const auto outputPath = [&](const char* extension) {
        return exportPath(logPath, QLatin1String(extension), run.outputFolder);
    };
    std::vector<ExportResult> results;
    if (run.csv)
        results.push_back(writeCsvFile(logPath, session.table(), texts, outputPath("csv")));
    if (run.tlm)
        results.push_back(writeTlmFile(logPath, session.panel(), outputPath("tlm")));
    bool ok = true;
    QString refusedFolder;
    for (const ExportResult& result : results) {
        ok = report(result, run.stream) && ok;
        if (!result.failedPath.isEmpty() && run.outputFolder.isEmpty())
            refusedFolder = QFileInfo(result.failedPath).absolutePath();
    }
    if (!refusedFolder.isEmpty())
        printLine(stderr, QStringLiteral("tuvrak-export: ") + outputtexts::folderRefused(refusedFolder));
    return ok;
}
}  // namespace

int runReception(const ReceptionRun& run)
{
    const ValueText texts;
    DecodingSession session;
    ReceptionController reception(session);
    reception.setSessionLogPlace(run.station.sessionPlace);
    reception.setReconnecting(run.reconnect);
    reception.setCountIntervalMs(CountIntervalMs);
    StationArchive archive(reception);
    if (run.archiving) {
        archive.configure(run.station);
        session.addSink(&archive);
        // Standard error hears when the archive falls behind, what each stream added and what a catch-up added.
        const auto say = [](const QString& text) { printLine(stderr, text); };
        QObject::connect(&archive, &StationArchive::behind, say);
        QObject::connect(&archive, &StationArchive::notice, say);
        QObject::connect(&archive, &StationArchive::importFinished, [say](const ImportReport& report) {
            for (const QString& line : report.archived + report.failures)
                say(line);
        });
    }
    StationSubmission submission(reception);
    std::unique_ptr<SubmissionProgress> submitting;
    if (run.isLive() && run.submit.isOn()) {
        if (const QString problem = submission.configure(run.submit); !problem.isEmpty()) {
            printLine(stderr, QStringLiteral("tuvrak-export: ") + problem);
            return Failed;
        }
        session.addSink(&submission);
        submitting = std::make_unique<SubmissionProgress>(*submission.submitter());
    }
    std::unique_ptr<RecordStream> stream;
    bool signalled = false;
    // The load ends when the session has finished and the stream's reader has taken every line, or
    // at once on a signal: a reader that stopped reading never keeps the exports from being written.
    const auto quitWhenDone = [&] {
        if (!session.isRunning() && (signalled || !stream || stream->isDrained()))
            QCoreApplication::quit();
    };
    if (run.stream) {
        // A reader that goes away must not end the program before the exports are written.
        std::signal(SIGPIPE, SIG_IGN);
        stream = std::make_unique<RecordStream>(STDOUT_FILENO, session.table(), texts);
        stream->writeHeader();
        QObject::connect(&session, &DecodingSession::recordsAdded, stream.get(), &RecordStream::writeNewRecords);
        QObject::connect(stream.get(), &RecordStream::drained, &session, quitWhenDone);
    }
    QObject::connect(&reception, &ReceptionController::statusText,
                     [](const QString& text) { printLine(stderr, text); });
    QObject::connect(&session, &DecodingSession::finished, &session, quitWhenDone, Qt::QueuedConnection);
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &session, [&] {
        signalled = true;
        reception.end();
        quitWhenDone();
    });

    if (run.source == ReceptionRun::Source::Kiss)
        reception.connectToServer(run.kissHost, run.kissPort);
    else if (run.source == ReceptionRun::Source::Follow)
        reception.followLog(run.followPath);
    else
        reception.openLogs(run.logs);
    QCoreApplication::exec();
    if (stream) {
        stream->writeNewRecords();
        if (const int dropped = signalled ? stream->abandon() : 0; dropped > 0)
            printLine(stderr,
                      QStringLiteral("tuvrak-export: %1 CSV lines were not streamed: standard output was not read")
                          .arg(dropped));
    }

    const QStringList failures = session.failures();
    for (const QString& failure : failures)
        printLine(stderr, failure);
    // A reception that failed after frames came (a reset connection) still has its pass to write.
    if (!failures.isEmpty() && !(run.isLive() && session.table().recordCount() > 0))
        return Failed;
    bool ok = writeExports(run, session, texts) && failures.isEmpty();
    // Frames received but not archived, even after importing their session logs again, fail the run.
    if (run.archiving && !archive.finish())
        ok = false;
    // Frames still waiting are kept in the outbox and sent by the next run: none is lost.
    if (submitting) {
        if (!signalled)
            submitting->sendWaiting(terminationSignals);
        submitting->finish();
    }
    // Files without a frame (a recording, a text file) are named during the load; the exports
    // stay as written, but a load that held no frame at all is not a success.
    if (!run.isLive() && session.table().recordCount() == 0)
        ok = false;
    return ok ? Done : Failed;
}

}  // namespace tuvrak
