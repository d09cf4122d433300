/*
 * Turns the program's arguments into ServerOptions, falling back to conf.ini Settings for any
 * option not given, and supplies the matching usage text.
 */
#include "server_options.h"

#include <QCommandLineParser>

namespace tuvrak {

QString serverHelp()
{
    return QStringLiteral(
        "Usage: tuvrak-server [--archive DB] [--listen HOST:PORT]\n"
        "Takes telemetry frames that stations share (SiDS: POST /api/telemetry/) into the archive and\n"
        "serves the archive to dashboards (see tuvrak-server(1)).\n"
        "  --archive DB        a SQLite file or postgresql://user@host:port/dbname (conf.ini ARCHIVE)\n"
        "  --listen HOST:PORT  where to listen, IPv6 in brackets (conf.ini SERVER_LISTEN, 127.0.0.1:8080)\n"
        "  --version           the program's version\n");
}

// The first entry of arguments is taken as the program name and skipped by the parser, so callers
// pass the full argument list.
ServerOptions readServerOptions(const QStringList& arguments, const Settings& settings)
{
    QCommandLineParser parser;
    const QCommandLineOption archive(QStringLiteral("archive"), {}, QStringLiteral("DB"));
    const QCommandLineOption listen(QStringLiteral("listen"), {}, QStringLiteral("HOST:PORT"));
    parser.addOption(archive);
    parser.addOption(listen);
    ServerOptions options;
    // On a parse error, only error is filled; archive and listen stay empty.
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    // Only the first stray word is reported, e.g. "foo is not an option".
    if (!parser.positionalArguments().isEmpty()) {
        options.error = QStringLiteral("%1 is not an option").arg(parser.positionalArguments().first());
        return options;
    }
    // The command line wins per option: with only --listen [::1]:9000 given, listen is
    // "[::1]:9000" and archive comes from settings.archive.
    options.archive = parser.isSet(archive) ? parser.value(archive) : settings.archive;
    options.listen = parser.isSet(listen) ? parser.value(listen) : settings.serverListen;
    return options;
}

}  // namespace tuvrak
