// tuvrak-server: the telemetry server of a network of stations. Stations submit frames by the
// Simple Downlink Share Convention; each is answered 201 only once the archive has it.
#include "archive/archive_database.h"
#include "server/http_server.h"
#include "server/telemetry_service.h"
#include "server/write_tokens.h"
#include "server_options.h"
#include "settings/settings.h"
#include "settings/version_option.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <pthread.h>

using namespace tuvrak;

namespace {
// Requests in flight at a stop are answered within this time, then every connection is closed.
constexpr int StopWaitMs = 30000;

void say(const QString& text)
{
    std::fprintf(stderr, "tuvrak-server: %s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

// The tokens file of conf.ini; nullptr (and said why) when it cannot be read.
std::shared_ptr<const WriteTokens> readTokens(const QString& path)
{
    QString error;
    auto tokens = WriteTokens::read(path, &error);
    if (!tokens) {
        say(error);
        return nullptr;
    }
    return std::make_shared<const WriteTokens>(std::move(*tokens));
}
}  // namespace

int main(int argc, char** argv)
{
    if (printVersionIfAsked("tuvrak-server", argc, argv) || printHelpIfAsked(serverHelp(), argc, argv))
        return 0;
    // The signals are taken by sigwait below; every thread started from here on inherits the mask.
    sigset_t awaited;
    sigemptyset(&awaited);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&awaited, signal);
    pthread_sigmask(SIG_BLOCK, &awaited, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication app(argc, argv);
    const Settings settings = readProgramSettings(QCoreApplication::applicationDirPath());
    const ServerOptions options = readServerOptions(app.arguments(), settings);
    if (!options.error.isEmpty()) {
        say(options.error);
        std::fprintf(stderr, "%s", qUtf8Printable(serverHelp()));
        return 2;
    }
    std::shared_ptr<const WriteTokens> tokens;
    if (!settings.serverTokens.isEmpty() && !(tokens = readTokens(settings.serverTokens)))
        return 1;
    {
        // Said at once, and the server still starts: it answers 503 until the archive can be written.
        QString error;
        if (!ArchiveDatabase::open(options.archive, &error))
            say(error);
    }
    TelemetryService service({options.archive,
                              qint64(settings.passGapMinutes) * 60 * 1000,
                              settings.noradId,
                              settings.serverRate,
                              settings.serverBurst,
                              {},
                              settings.serverCors});
    service.setTokens(tokens);
    HttpLimits limits;
    limits.connections = settings.serverConnections;
    HttpServer server(service, limits);
    QString error;
    if (!server.listen(options.listen, &error)) {
        say(error);
        return 1;
    }
    say(QStringLiteral("listening on %1, archiving into %2%3")
            .arg(server.address(), options.archive,
                 tokens ? QStringLiteral(" (%1 write tokens)").arg(tokens->size()) : QString()));
    for (;;) {
        int signal = 0;
        sigwait(&awaited, &signal);
        if (signal != SIGHUP)
            break;
        if (settings.serverTokens.isEmpty())
            continue;
        // A file that cannot be read keeps the tokens before.
        if (auto fresh = readTokens(settings.serverTokens)) {
            say(QStringLiteral("%1 write tokens read again").arg(fresh->size()));
            service.setTokens(std::move(fresh));
        }
    }
    say(QStringLiteral("stopping: answering the requests in flight"));
    service.endEvents();
    server.stop(StopWaitMs);
    return 0;
}
