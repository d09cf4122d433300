// tuvrak-export: decodes logs, a KISS TCP server or a growing log as one load and writes the CSV
// and/or TLM file beside the log, exactly as the window's menu commands would.
#include "archive/archive_writer.h"
#include "archive_commands.h"
#include "session/decoding_session.h"
#include "session/file_source.h"
#include "session/followed_log_source.h"
#include "session/live_texts.h"
#include "session/tcp_kiss_source.h"
#include "export_options.h"
#include "output/export_commands.h"
#include "record_stream.h"
#include "settings/version_option.h"
#include "telemetry/value_text.h"
#include "termination_signals.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <cstdio>

using namespace tuvrak;

namespace {
enum ExitCode { Written = 0, Failed = 1, BadArguments = 2 };

// One status line a second at most: enough to see reception going on.
constexpr int ReceivingIntervalMs = 1000;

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

std::vector<std::unique_ptr<ByteSource>> liveSources(const ExportOptions& options)
{
    std::vector<std::unique_ptr<ByteSource>> sources;
    if (!options.isKiss()) {
        sources.push_back(std::make_unique<FollowedLogSource>(options.followPath));
        return sources;
    }
    // The bytes saved before come first, read to their end before the connection adds to them.
    if (options.append && QFileInfo::exists(options.savePath))
        sources.push_back(std::make_unique<FileSource>(options.savePath));
    auto socket = std::make_unique<TcpKissSource>(options.kissHost, options.kissPort,
                                                  SessionLogPlace{{}, options.savePath});
    socket->setReconnecting(options.reconnect);
    sources.push_back(std::move(socket));
    return sources;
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
    if (archiveWriter)
        session.addSink(archiveWriter.get());
    RecordStream stream(stdout, session.table(), texts);
    if (options.stream) {
        // A reader that goes away must not end the program before the exports are written.
        std::signal(SIGPIPE, SIG_IGN);
        stream.writeHeader();
        QObject::connect(&session, &DecodingSession::recordsAdded, [&] { stream.writeNewRecords(); });
    }
    QObject::connect(&session, &DecodingSession::notice, [](const QString& text) { printLine(stderr, text); });
    QObject::connect(&session, &DecodingSession::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &session, &DecodingSession::stop);

    QTimer receivingTimer;
    int shownRecords = -1;
    if (options.isKiss()) {
        const QString server = livetexts::hostPort(options.kissHost, options.kissPort);
        QObject::connect(&receivingTimer, &QTimer::timeout, [&, server] {
            if (session.table().recordCount() != shownRecords) {
                shownRecords = session.table().recordCount();
                printLine(stderr, livetexts::receiving(server, shownRecords));
            }
        });
        receivingTimer.start(ReceivingIntervalMs);
    }

    if (options.isLive())
        session.start(liveSources(options));
    else
        session.startLogs(options.logs);
    app.exec();
    if (options.stream)
        stream.writeNewRecords();

    const QStringList failures = session.failures();
    if (!failures.isEmpty()) {
        for (const QString& failure : failures)
            printLine(stderr, failure);
        return Failed;
    }
    bool ok = true;
    if (options.csv)
        ok = report(writeCsvFile(session.currentLogPath(), session.table(), texts), options.stream) && ok;
    if (options.tlm)
        ok = report(writeTlmFile(session.currentLogPath(), session.panel()), options.stream) && ok;
    return ok ? Written : Failed;
}
