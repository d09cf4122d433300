#include "export_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace tuvrak {

namespace {
// "host:port", "[v6 address]:port"; false for anything else.
bool splitHostPort(const QString& text, QString& host, quint16& port)
{
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    bool ok = false;
    const uint number = text.mid(colon + 1).toUInt(&ok);
    if (!ok || number == 0 || number > 65535)
        return false;
    host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    port = static_cast<quint16>(number);
    return !host.isEmpty();
}

QString sourceError(const ExportOptions& options)
{
    const int sources = int(!options.logs.isEmpty()) + int(options.isKiss()) + int(!options.followPath.isEmpty());
    if (sources == 0)
        return QStringLiteral("no log file given");
    if (sources > 1)
        return QStringLiteral("give either log files, --kiss or --follow");
    if (options.isKiss() && options.savePath.isEmpty())
        return QStringLiteral("--kiss needs --save FILE.kss for the received bytes");
    if (!options.isKiss() && (!options.savePath.isEmpty() || options.append || options.reconnect))
        return QStringLiteral("--save, --append and --reconnect go with --kiss");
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
        "Live: --kiss HOST:PORT --save FILE.kss receives from a KISS TCP server until it closes the\n"
        "connection or SIGINT/SIGTERM, --follow LOG decodes a log and what is appended to it until\n"
        "SIGINT/SIGTERM; the exports are then written beside FILE.kss or LOG."));
    parser.addHelpOption();
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Write the CSV file of all records."));
    const QCommandLineOption tlm(QStringLiteral("tlm"), QStringLiteral("Write the TLM report of the last values."));
    const QCommandLineOption kiss(QStringLiteral("kiss"), QStringLiteral("Receive from the KISS TCP server at HOST:PORT."),
                                  QStringLiteral("HOST:PORT"));
    const QCommandLineOption save(QStringLiteral("save"),
                                  QStringLiteral("Append every received byte to FILE.kss (never replaced)."),
                                  QStringLiteral("FILE.kss"));
    const QCommandLineOption append(QStringLiteral("append"),
                                    QStringLiteral("Add to an existing --save file; the whole file is decoded."));
    const QCommandLineOption reconnect(QStringLiteral("reconnect"),
                                       QStringLiteral("Reconnect after 1, 2, 4 ... 30 s until SIGINT/SIGTERM."));
    const QCommandLineOption follow(QStringLiteral("follow"), QStringLiteral("Decode LOG and what is appended to it."),
                                    QStringLiteral("LOG"));
    const QCommandLineOption stream(QStringLiteral("stream"),
                                    QStringLiteral("Write the CSV lines to standard output as records are decoded."));
    const QCommandLineOption archive(QStringLiteral("archive"),
                                     QStringLiteral("With --kiss or --follow: archive what is received under STATION."),
                                     QStringLiteral("DB"));
    parser.addOptions({csv, tlm, kiss, save, append, reconnect, follow, stream, archive});
    parser.addPositionalArgument(QStringLiteral("LOG"), QStringLiteral("KISS log files, decoded in alphabetical order of their paths."),
                                 QStringLiteral("[LOG...]"));
    parser.process(app);

    ExportOptions options;
    options.helpText = parser.helpText();
    options.csv = parser.isSet(csv) || !parser.isSet(tlm);
    options.tlm = parser.isSet(tlm) || !parser.isSet(csv);
    options.logs = parser.positionalArguments();
    options.savePath = parser.value(save);
    options.append = parser.isSet(append);
    options.reconnect = parser.isSet(reconnect);
    options.followPath = parser.value(follow);
    options.stream = parser.isSet(stream);
    options.archive = parser.value(archive);
    if (parser.isSet(kiss) && !splitHostPort(parser.value(kiss), options.kissHost, options.kissPort)) {
        options.error = QStringLiteral("--kiss takes HOST:PORT, not \"%1\"").arg(parser.value(kiss));
        return options;
    }
    options.error = sourceError(options);
    return options;
}

}  // namespace tuvrak
