// tuvrak-export: decodes logs, a KISS TCP server or a growing log as one load and writes the CSV
// and/or TLM file beside the log, exactly as the window's menu commands would.
#include "archive/driver_warnings.h"
#include "archive_commands.h"
#include "console.h"
#include "export_options.h"
#include "live_archive.h"
#include "output/export_commands.h"
#include "output/output_texts.h"
#include "record_stream.h"
#include "session/decoding_session.h"
#include "session/reception_controller.h"
#include "session/session_log.h"
#include "settings/settings.h"
#include "settings/version_option.h"
#include "telemetry/value_text.h"
#include "termination_signals.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace tuvrak;

namespace {
// One status line a second at most: enough to see reception going on.
constexpr int CountIntervalMs = 1000;

// With --stream, standard output carries the CSV lines alone.
bool report(const ExportResult& result, bool streaming)
{
    printLine(result.ok && !streaming ? stdout : stderr, result.statusText);
    return result.ok;
}

// --save's file, or a new session log per connection where the window puts them (SESSION_PATH of
// conf.ini beside the program, else the window's data folder); "Connected to …; saving to …" names it.
SessionLogPlace sessionLogPlace(const ExportOptions& options)
{
    if (!options.savePath.isEmpty())
        return {{}, options.savePath};
    // The data folder is named after the program; the window's is the one meant.
    const QString ownName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("tuvrak-decoder"));
    const Settings settings = readProgramSettings(QCoreApplication::applicationDirPath());
    QCoreApplication::setApplicationName(ownName);
    return {settings.sessionFolder, {}};
}
}  // namespace

int main(int argc, char** argv)
{
    if (printVersionIfAsked("tuvrak-export", argc, argv))
        return Done;
    QCoreApplication app(argc, argv);
    quietenDroppedConnectionWarnings();
    if (const auto status = runArchiveCommand(app.arguments(), QCoreApplication::applicationDirPath()))
        return *status;
    const ExportOptions options = readExportOptions(app);
    if (!options.error.isEmpty())
        return badArguments(options.error, options.helpText);
    if (options.isKiss() && !options.append && QFileInfo::exists(options.savePath)) {
        printLine(stderr, QStringLiteral("tuvrak-export: %1 exists and is not replaced; --append adds to it")
                              .arg(options.savePath));
        return Failed;
    }
    // A pass received into a file that cannot be kept would be lost whole: refused before connecting.
    if (options.isKiss() && !options.savePath.isEmpty()) {
        const QString problem = sessionLogFileProblem(options.savePath, options.append);
        if (!problem.isEmpty()) {
            printLine(stderr, QStringLiteral("tuvrak-export: %1 could not be written: %2").arg(options.savePath, problem));
            return Failed;
        }
    }

    const ValueText texts;
    const std::unique_ptr<LiveArchive> liveArchive =
        options.archive.isEmpty() ? nullptr : LiveArchive::create(options.archive, QCoreApplication::applicationDirPath());
    if (!options.archive.isEmpty() && !liveArchive)
        return Failed;
    DecodingSession session;
    ReceptionController reception(session);
    reception.setSessionLogPlace(sessionLogPlace(options));
    reception.setReconnecting(options.reconnect);
    reception.setCountIntervalMs(CountIntervalMs);
    if (liveArchive)
        session.addSink(liveArchive->sink());
    std::unique_ptr<RecordStream> stream;
    bool signalled = false;
    // The load ends when the session has finished and the stream's reader has taken every line, or
    // at once on a signal: a reader that stopped reading never keeps the exports from being written.
    const auto quitWhenDone = [&] {
        if (!session.isRunning() && (signalled || !stream || stream->isDrained()))
            app.quit();
    };
    if (options.stream) {
        // A reader that goes away must not end the program before the exports are written.
        std::signal(SIGPIPE, SIG_IGN);
        stream = std::make_unique<RecordStream>(STDOUT_FILENO, session.table(), texts);
        stream->writeHeader();
        QObject::connect(&session, &DecodingSession::recordsAdded, stream.get(), &RecordStream::writeNewRecords);
        QObject::connect(stream.get(), &RecordStream::drained, &app, quitWhenDone);
    }
    QObject::connect(&reception, &ReceptionController::statusText, [](const QString& text) { printLine(stderr, text); });
    QObject::connect(&session, &DecodingSession::finished, &app, quitWhenDone, Qt::QueuedConnection);
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &app, [&] {
        signalled = true;
        reception.end();
        quitWhenDone();
    });

    if (options.isKiss())
        reception.connectToServer(options.kissHost, options.kissPort);
    else if (options.isLive())
        reception.followLog(options.followPath);
    else
        reception.openLogs(options.logs);
    app.exec();
    if (stream) {
        stream->writeNewRecords();
        if (const int dropped = signalled ? stream->abandon() : 0; dropped > 0)
            printLine(stderr, QStringLiteral("tuvrak-export: %1 CSV lines were not streamed: standard output was not read")
                                  .arg(dropped));
    }

    const QStringList failures = session.failures();
    for (const QString& failure : failures)
        printLine(stderr, failure);
    // A reception that failed after frames came (a reset connection) still has its pass to write.
    if (!failures.isEmpty() && !(options.isLive() && session.table().recordCount() > 0))
        return Failed;
    const QString logPath = session.currentLogPath();
    const auto outputPath = [&](const char* extension) {
        return exportPath(logPath, QLatin1String(extension), options.outputFolder);
    };
    std::vector<ExportResult> results;
    if (options.csv)
        results.push_back(writeCsvFile(logPath, session.table(), texts, outputPath("csv")));
    if (options.tlm)
        results.push_back(writeTlmFile(logPath, session.panel(), outputPath("tlm")));
    bool ok = failures.isEmpty();
    QString refusedFolder;
    for (const ExportResult& result : results) {
        ok = report(result, options.stream) && ok;
        if (!result.failedPath.isEmpty() && options.outputFolder.isEmpty())
            refusedFolder = QFileInfo(result.failedPath).absolutePath();
    }
    if (!refusedFolder.isEmpty())
        printLine(stderr, QStringLiteral("tuvrak-export: ") + outputtexts::folderRefused(refusedFolder));
    // Frames received but not archived, even after importing their session logs again, fail the run.
    if (liveArchive && !liveArchive->finish())
        ok = false;
    // Files without a frame (a recording, a text file) are named during the load; the exports
    // stay as written, but a load that held no frame at all is not a success.
    if (!options.isLive() && session.table().recordCount() == 0)
        ok = false;
    return ok ? Done : Failed;
}
