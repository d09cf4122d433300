// tuvrak-export: decodes logs, a KISS TCP server or a growing log as one load and writes the CSV
// and/or TLM file beside the log, exactly as the window's menu commands would.
#include "archive/archive_writer.h"
#include "archive_commands.h"
#include "export_options.h"
#include "output/export_commands.h"
#include "output/output_texts.h"
#include "record_stream.h"
#include "session/decoding_session.h"
#include "session/reception_controller.h"
#include "settings/version_option.h"
#include "telemetry/value_text.h"
#include "termination_signals.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <vector>

using namespace tuvrak;

namespace {
enum ExitCode { Written = 0, Failed = 1, BadArguments = 2 };

// One status line a second at most: enough to see reception going on.
constexpr int CountIntervalMs = 1000;

void printLine(std::FILE* stream, const QString& text)
{
    std::fprintf(stream, "%s\n", qUtf8Printable(text));
    std::fflush(stream);
}

// With --stream, standard output carries the CSV lines alone.
bool report(const ExportResult& result, bool streaming)
{
    printLine(result.ok && !streaming ? stdout : stderr, result.statusText);
    return result.ok;
}
}  // namespace

int main(int argc, char** argv)
{
    if (printVersionIfAsked("tuvrak-export", argc, argv))
        return Written;
    QCoreApplication app(argc, argv);
    if (const auto status = runArchiveCommand(app.arguments(), QCoreApplication::applicationDirPath()))
        return *status;
    const ExportOptions options = readExportOptions(app);
    if (!options.error.isEmpty()) {
        printLine(stderr, QStringLiteral("tuvrak-export: ") + options.error);
        printLine(stderr, options.helpText);
        return BadArguments;
    }
    if (options.isKiss() && !options.append && QFileInfo::exists(options.savePath)) {
        printLine(stderr, QStringLiteral("tuvrak-export: %1 exists and is not replaced; --append adds to it")
                              .arg(options.savePath));
        return Failed;
    }

    const ValueText texts;
    const std::unique_ptr<ArchiveWriter> archiveWriter =
        options.archive.isEmpty() ? nullptr : liveArchiveWriter(options.archive, QCoreApplication::applicationDirPath());
    DecodingSession session;
    ReceptionController reception(session);
    reception.setSessionLogPlace({{}, options.savePath});
    reception.setReconnecting(options.reconnect);
    reception.setCountIntervalMs(CountIntervalMs);
    if (archiveWriter)
        session.addSink(archiveWriter.get());
    RecordStream stream(stdout, session.table(), texts);
    if (options.stream) {
        // A reader that goes away must not end the program before the exports are written.
        std::signal(SIGPIPE, SIG_IGN);
        stream.writeHeader();
        QObject::connect(&session, &DecodingSession::recordsAdded, [&] { stream.writeNewRecords(); });
    }
    QObject::connect(&reception, &ReceptionController::statusText, [](const QString& text) { printLine(stderr, text); });
    QObject::connect(&session, &DecodingSession::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &reception, &ReceptionController::end);

    if (options.isKiss())
        reception.connectToServer(options.kissHost, options.kissPort);
    else if (options.isLive())
        reception.followLog(options.followPath);
    else
        reception.openLogs(options.logs);
    app.exec();
    if (options.stream)
        stream.writeNewRecords();

    const QStringList failures = session.failures();
    if (!failures.isEmpty()) {
        for (const QString& failure : failures)
            printLine(stderr, failure);
        return Failed;
    }
    const QString logPath = session.currentLogPath();
    const auto outputPath = [&](const char* extension) {
        return exportPath(logPath, QLatin1String(extension), options.outputFolder);
    };
    std::vector<ExportResult> results;
    if (options.csv)
        results.push_back(writeCsvFile(logPath, session.table(), texts, outputPath("csv")));
    if (options.tlm)
        results.push_back(writeTlmFile(logPath, session.panel(), outputPath("tlm")));
    bool ok = true;
    QString refusedFolder;
    for (const ExportResult& result : results) {
        ok = report(result, options.stream) && ok;
        if (!result.failedPath.isEmpty() && options.outputFolder.isEmpty())
            refusedFolder = QFileInfo(result.failedPath).absolutePath();
    }
    if (!refusedFolder.isEmpty())
        printLine(stderr, QStringLiteral("tuvrak-export: ") + outputtexts::folderRefused(refusedFolder));
    return ok ? Written : Failed;
}
