#include "archive_commands.h"

#include "console.h"

#include "archive/archive_csv.h"
#include "archive/archive_import.h"
#include "archive/archive_reader.h"
#include "archive/archive_rebuild.h"
#include "archive/archive_texts.h"
#include "archive/archive_writer.h"
#include "output/atomic_file.h"
#include "output/output_texts.h"
#include "settings/settings.h"
#include "telemetry/value_text.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>

#include <cstdio>

namespace tuvrak {

namespace {
// ISO 8601; a time without a zone is taken as UTC.
std::optional<qint64> utcMs(const QString& text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeZone(QTimeZone::utc());
    return time.toMSecsSinceEpoch();
}

QString isoText(qint64 ms)
{
    return ms < 0 ? QString() : isoUtcText(ms);
}

int importLogsCommand(const QString& location, const QString& station, int passGapMinutes, const QStringList& logs)
{
    const ImportReport report = importLogs(location, station, qint64(passGapMinutes) * 60000, logs);
    for (const QString& line : report.archived)
        printLine(stdout, line);
    for (const QString& failure : report.failures)
        printLine(stderr, failure);
    return report.failures.isEmpty() ? Done : Failed;
}

// Columns padded to their widest cell, two spaces apart.
void printTable(const QList<QStringList>& rows)
{
    QList<qsizetype> widths;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (widths.size() <= c)
                widths << 0;
            widths[c] = std::max(widths[c], row[c].size());
        }
    }
    for (const QStringList& row : rows) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? row[c].leftJustified(widths[c] + 2) : row[c];
        printLine(stdout, line);
    }
}

int passesCommand(ArchiveReader& reader)
{
    const ValueText texts;
    const auto voltage = [&](const std::optional<double>& value) { return value ? texts.fixed2(*value) : QString(); };
    QList<QStringList> rows{{QStringLiteral("Station"), QStringLiteral("Start (UTC)"), QStringLiteral("End (UTC)"),
                             QStringLiteral("Frames"), QStringLiteral("Min voltage"), QStringLiteral("Max voltage")}};
    for (const ArchivePass& pass : reader.passes()) {
        rows << QStringList{pass.station, isoText(pass.startMs), isoText(pass.endMs), QString::number(pass.frames),
                            voltage(pass.min[VoltageChannel]), voltage(pass.max[VoltageChannel])};
    }
    printTable(rows);
    return Done;
}

int exportCommand(ArchiveReader& reader, const QString& path, qint64 fromMs, qint64 toMs, const QString& station)
{
    const ValueText texts;
    const WriteOutcome outcome = writeFileAtomically(path, [&](QIODevice& out) {
        return writeArchiveCsv(out, reader, TimeBase::Reception, fromMs, toMs, station, texts);
    });
    if (!outcome.ok) {
        printLine(stderr, outputtexts::notWritten(path, outcome.error));
        return Failed;
    }
    printLine(stdout, outputtexts::written(path));
    return Done;
}
}  // namespace

std::optional<int> runArchiveCommand(const QStringList& arguments, const QString& programFolder)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The telemetry archive: every frame of every pass and station, in a SQLite file or on a PostgreSQL server.\n"
        "  tuvrak-export --archive DB --import LOG... [--station CALL]\n"
        "  tuvrak-export --archive DB --rebuild\n"
        "  tuvrak-export --archive DB --passes\n"
        "  tuvrak-export --archive DB --export FILE.csv --from 2015-08-19T09:20:00Z --to 2015-08-19T10:00:00Z [--station CALL]\n"
        "Without --archive the ARCHIVE of conf.ini is used. PostgreSQL passwords come from ~/.pgpass,\n"
        "PGPASSFILE or PGPASSWORD."));
    parser.addHelpOption();
    const QCommandLineOption archive(QStringLiteral("archive"),
                                     QStringLiteral("The archive: a SQLite file or postgresql://user@host:port/dbname."),
                                     QStringLiteral("DB"));
    const QCommandLineOption import(QStringLiteral("import"), QStringLiteral("Archive the LOG files."));
    const QCommandLineOption station(QStringLiteral("station"),
                                     QStringLiteral("The station that heard the logs (default: STATION of conf.ini)."),
                                     QStringLiteral("CALL"));
    const QCommandLineOption rebuild(QStringLiteral("rebuild"), QStringLiteral("Decode every archived frame again."));
    const QCommandLineOption passes(QStringLiteral("passes"), QStringLiteral("List the passes."));
    const QCommandLineOption exportCsv(QStringLiteral("export"), QStringLiteral("Write the frames from --from to --to."),
                                       QStringLiteral("FILE.csv"));
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("Start, ISO 8601 UTC."), QStringLiteral("T"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("End (not included), ISO 8601 UTC."),
                                QStringLiteral("T"));
    parser.addOptions({archive, import, station, rebuild, passes, exportCsv, from, to});
    parser.addPositionalArgument(QStringLiteral("LOG"), QStringLiteral("KISS logs to import."), QStringLiteral("[LOG...]"));
    const QStringList commands{QStringLiteral("--import"), QStringLiteral("--rebuild"), QStringLiteral("--passes"),
                               QStringLiteral("--export")};
    if (std::none_of(commands.begin(), commands.end(), [&](const QString& c) { return arguments.contains(c); }))
        return std::nullopt;
    if (!parser.parse(arguments))
        return badArguments(parser.errorText(), parser.helpText());
    const int chosen = int(parser.isSet(import)) + int(parser.isSet(rebuild)) + int(parser.isSet(passes))
        + int(parser.isSet(exportCsv));
    if (chosen != 1)
        return badArguments(QStringLiteral("give one of --import, --rebuild, --passes and --export"), parser.helpText());

    const Settings settings = readProgramSettings(programFolder);
    const QString location = parser.isSet(archive) ? parser.value(archive) : settings.archive;
    if (parser.isSet(import)) {
        if (parser.positionalArguments().isEmpty())
            return badArguments(QStringLiteral("--import needs log files"), parser.helpText());
        return importLogsCommand(location, parser.isSet(station) ? parser.value(station) : settings.station,
                                 settings.passGapMinutes, parser.positionalArguments());
    }
    if (!parser.positionalArguments().isEmpty())
        return badArguments(QStringLiteral("log files go with --import"), parser.helpText());
    std::optional<qint64> fromMs;
    std::optional<qint64> toMs;
    if (parser.isSet(exportCsv)) {
        fromMs = utcMs(parser.value(from));
        toMs = utcMs(parser.value(to));
        if (!fromMs || !toMs)
            return badArguments(QStringLiteral("--export needs --from and --to as ISO 8601 UTC times such as 2015-08-19T09:20:00Z"),
                                parser.helpText());
    }
    if (parser.isSet(rebuild)) {
        QString error;
        if (!rebuildArchive(location, &error)) {
            printLine(stderr, error);
            return Failed;
        }
        printLine(stdout, archivetexts::rebuilt(location));
        return Done;
    }
    QString error;
    const std::unique_ptr<ArchiveReader> reader = ArchiveReader::open(location, &error);
    if (!reader) {
        printLine(stderr, error);
        return Failed;
    }
    if (parser.isSet(passes))
        return passesCommand(*reader);
    return exportCommand(*reader, parser.value(exportCsv), *fromMs, *toMs, parser.value(station));
}

std::unique_ptr<ArchiveWriter> liveArchiveWriter(const QString& location, const QString& programFolder)
{
    const Settings settings = readProgramSettings(programFolder);
    auto writer = std::make_unique<ArchiveWriter>(location, settings.station, qint64(settings.passGapMinutes) * 60000);
    // Reported from the writer's thread; a line on standard error is written whole.
    QObject::connect(
        writer.get(), &ArchiveWriter::failed, writer.get(), [](const QString& text) { printLine(stderr, text); },
        Qt::DirectConnection);
    QObject::connect(
        writer.get(), &ArchiveWriter::streamArchived, writer.get(),
        [](const QString& logPath, qint64 added, qint64 alreadyThere) {
            printLine(stderr, archivetexts::archived(QFileInfo(logPath).fileName(), added, alreadyThere));
        },
        Qt::DirectConnection);
    return writer;
}

}  // namespace tuvrak
