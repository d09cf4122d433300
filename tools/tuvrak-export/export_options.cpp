/*
 * Reads the program's arguments into an ExportOptions with a parser of its own, covering decoding
 * logs, receiving live from a KISS server or a growing log, and archiving what is received. Values
 * are copied across as given, then the --kiss value is split into host and port and sourceError
 * checks that the options make one run; the first problem found goes into options.error, and an
 * empty error means the run can go ahead. --help and parse errors are handled by
 * QCommandLineParser::process, which ends the program.
 */
#include "export_options.h"

#include "session/tcp_kiss_source.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace tuvrak {

namespace {
// "host:port", "[v6 address]:port", or the host alone ("host", "[v6 address]", a bare v6 address)
// for the usual KISS port; false for anything else.
bool splitHostPort(const QString& text, QString& host, quint16& port)
{
    // The whole text is the host unless a bracket or exactly one colon says otherwise, so a bare
    // IPv6 address such as ::1 keeps all its colons and takes the default port.
    host = text;
    QString portText;
    // The closing bracket must end the text or be followed by ':'. "[::1]" gives host "::1" and
    // the default port, "[::1]:9000" gives port text "9000", while "[::1", "[::1]x" and "[::1]:"
    // are refused.
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0 || (close + 1 < text.size() && text[close + 1] != QLatin1Char(':')))
            return false;
        host = text.mid(1, close - 1);
        portText = text.mid(close + 2);
        if (close + 1 < text.size() && portText.isEmpty())
            return false;
    } else if (text.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        host = text.left(colon);
        portText = text.mid(colon + 1);
        if (portText.isEmpty())
            return false;
    }
    port = DefaultKissPort;
    if (!portText.isEmpty()) {
        bool ok = false;
        const uint number = portText.toUInt(&ok);
        // The port must be a whole number from 1 to 65535: "0", "70000" and "80a" are refused.
        if (!ok || number == 0 || number > 65535)
            return false;
        port = static_cast<quint16>(number);
    }
    // An empty host is refused, as in ":8001" or "[]".
    return !host.isEmpty();
}

// Empty when the options make one run, else the first rule broken, checked in this order.
QString sourceError(const ExportOptions& options)
{
    // Each kind of source counts once, however many logs are given: two logs count 1, a log with
    // --follow counts 2.
    const int sources = int(!options.logs.isEmpty()) + int(options.isKiss()) + int(!options.followPath.isEmpty());
    if (sources == 0)
        return QStringLiteral("no log file given");
    if (sources > 1)
        return QStringLiteral("give either log files, --kiss or --follow");
    if (options.append && options.savePath.isEmpty())
        return QStringLiteral("--append goes with --save FILE.kss");
    // Only --kiss takes --save, --append and --reconnect, so --follow or log files with any of
    // them are refused.
    if (!options.isKiss() && (!options.savePath.isEmpty() || options.append || options.reconnect))
        return QStringLiteral("--save, --append and --reconnect go with --kiss");
    // isLive is true for --kiss or --follow, so --archive beside log files is refused.
    if (!options.isLive() && !options.archive.isEmpty())
        return QStringLiteral("--archive goes with --kiss, --follow or --import");
    return {};
}
}  // namespace

ExportOptions readExportOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Decodes Tuvrak-1 KISS logs as one load and writes the CSV and/or TLM file beside the last log.\n"
        "With neither --csv nor --tlm both files are written. --version prints the program's version.\n"
        "Live: --kiss HOST:PORT [--save FILE.kss] receives from a KISS TCP server until it closes the\n"
        "connection or SIGINT/SIGTERM (without --save into a new session log in the window's\n"
        "SESSION_PATH), --follow LOG decodes a log and what is appended to it until SIGINT/SIGTERM;\n"
        "the exports are then written beside the session log or LOG.\n"
        "Archive (DB: a SQLite file or a postgresql:// URL; without --archive, ARCHIVE of conf.ini):\n"
        "  --archive DB --import LOG... [--station CALL]   add logs under a station (STATION)\n"
        "  --archive DB --passes [--station CALL]          list the passes (of one station)\n"
        "  --archive DB --export FILE.csv --from T --to T [--station CALL]   T like 2015-08-19T09:20:00Z\n"
        "  --archive DB --rebuild                          decode every archived frame again\n"
        "Examples:\n"
        "  tuvrak-export --csv pass1.kss pass2.kss      # pass2.csv of both logs\n"
        "  tuvrak-export --kiss localhost:8001 --save pass.kss --stream   # a pass live in a terminal"));
    parser.addHelpOption();
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Write the CSV file of all records."));
    const QCommandLineOption tlm(QStringLiteral("tlm"), QStringLiteral("Write the TLM report of the last values."));
    const QCommandLineOption kiss(QStringLiteral("kiss"), QStringLiteral("Receive from the KISS TCP server at HOST:PORT (port 8001 when left out;\n"
                                                 "an IPv6 address as [ADDRESS]:PORT)."),
                                  QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption save(QStringLiteral("save"),
                                  QStringLiteral("Append every received byte to FILE.kss (never replaced) instead of a new\n"
                                                 "session log in SESSION_PATH."),
                                  QStringLiteral("FILE.kss"));
    const QCommandLineOption append(QStringLiteral("append"),
                                    QStringLiteral("Add to an existing --save file; the whole file is decoded."));
    const QCommandLineOption reconnect(QStringLiteral("reconnect"),
                                       QStringLiteral("Reconnect after 1, 2, 4 ... 30 s until SIGINT/SIGTERM."));
    const QCommandLineOption follow(QStringLiteral("follow"), QStringLiteral("Decode LOG and what is appended to it."),
                                    QStringLiteral("LOG"));
    const QCommandLineOption stream(QStringLiteral("stream"),
                                    QStringLiteral("Write the CSV lines to standard output as records are decoded."));
    const QCommandLineOption outputDir(QStringLiteral("output-dir"),
                                       QStringLiteral("Write the exports into DIR instead of beside the log."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption archive(QStringLiteral("archive"),
                                     QStringLiteral("With --kiss or --follow: archive what is received under STATION."),
                                     QStringLiteral("DB"));
    parser.addOptions({csv, tlm, kiss, save, append, reconnect, follow, stream, outputDir, archive});
    parser.addPositionalArgument(QStringLiteral("LOG"), QStringLiteral("KISS log files, decoded in alphabetical order of their paths."),
                                 QStringLiteral("[LOG...]"));
    parser.process(app);

    ExportOptions options;
    options.helpText = parser.helpText();
    // Neither flag gives both files; --csv alone gives csv true and tlm false, and both flags give
    // both.
    options.csv = parser.isSet(csv) || !parser.isSet(tlm);
    options.tlm = parser.isSet(tlm) || !parser.isSet(csv);
    options.logs = parser.positionalArguments();
    options.savePath = parser.value(save);
    options.append = parser.isSet(append);
    options.reconnect = parser.isSet(reconnect);
    options.followPath = parser.value(follow);
    options.stream = parser.isSet(stream);
    options.outputFolder = parser.value(outputDir);
    options.archive = parser.value(archive);
    // A --kiss value that does not split is reported alone, and the source checks are skipped.
    if (parser.isSet(kiss) && !splitHostPort(parser.value(kiss), options.kissHost, options.kissPort)) {
        options.error = QStringLiteral("--kiss takes HOST[:PORT], not \"%1\"").arg(parser.value(kiss));
        return options;
    }
    options.error = sourceError(options);
    return options;
}

}  // namespace tuvrak
