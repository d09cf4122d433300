#include "archive_commands.h"

#include "console.h"

#include "archive/archive_csv.h"
#include "archive/archive_database.h"
#include "archive/archive_housekeeping.h"
#include "archive/archive_import.h"
#include "archive/archive_reader.h"
#include "archive/archive_rebuild.h"
#include "archive/archive_texts.h"
#include "archive/station_name.h"
#include "output/atomic_file.h"
#include "output/export_path.h"
#include "output/output_texts.h"
#include "settings/settings.h"
#include "telemetry/value_text.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>

namespace tuvrak {

bool refusedStation(const QString& station)
{
    const QString problem = stationNameProblem(station);
    if (!problem.isEmpty())
        printLine(stderr, QStringLiteral("tuvrak-export: ") + problem);
    return !problem.isEmpty();
}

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

int importLogsCommand(const QString& location, const QString& station, const Settings& settings, const QStringList& logs)
{
    if (refusedStation(station))
        return Failed;
    // Each log's line says what it added: an archive that cannot be opened is named before any.
    QString error;
    if (!ArchiveDatabase::open(location, &error)) {
        printLine(stderr, error);
        return Failed;
    }
    ImportOptions options;
    options.writeWaitMs = qint64(settings.archiveWaitMinutes) * 60000;
    options.waiting = [](const QString& message) { printLine(stderr, message); };
    const ImportReport report = importLogs(location, station, qint64(settings.passGapMinutes) * 60000, logs, {}, options);
    for (const QString& line : report.archived)
        printLine(stdout, line);
    for (const QString& failure : report.failures)
        printLine(stderr, failure);
    return report.failures.isEmpty() ? Done : Failed;
}

int housekeepingCommand(const HousekeepingResult& result)
{
    printLine(result.ok ? stdout : stderr, result.message);
    return result.ok ? Done : Failed;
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

int passesCommand(ArchiveReader& reader, const QString& station)
{
    const ValueText texts;
    const auto voltage = [&](const std::optional<double>& value) { return value ? texts.fixed2(*value) : QString(); };
    QList<QStringList> rows{{QStringLiteral("Station"), QStringLiteral("Start (UTC)"), QStringLiteral("End (UTC)"),
                             QStringLiteral("Frames"), QStringLiteral("Min voltage"), QStringLiteral("Max voltage")}};
    for (const ArchivePass& pass : reader.passes(station)) {
        rows << QStringList{pass.station, isoText(pass.startMs), isoText(pass.endMs), QString::number(pass.frames),
                            voltage(pass.min[VoltageChannel]), voltage(pass.max[VoltageChannel])};
    }
    printTable(rows);
    return Done;
}

// An export never replaces the archive, the files SQLite keeps beside it or a log archived from.
QString replacedInput(ArchiveReader& reader, const QString& location, const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        if (isSameFile(path, location + QLatin1String(suffix)))
            return archivetexts::isPartOfTheArchive(path);
    }
    const QStringList logs = reader.logPaths();
    if (std::any_of(logs.begin(), logs.end(), [&](const QString& log) { return isSameFile(path, log); }))
        return archivetexts::isAnArchivedLog(path);
    return {};
}

int exportCommand(ArchiveReader& reader, const QString& location, const QString& path, qint64 fromMs, qint64 toMs,
                  const QString& station)
{
    if (const QString refused = replacedInput(reader, location, path); !refused.isEmpty()) {
        printLine(stderr, refused);
        return Failed;
    }
    const std::vector<ArchiveSample> samples = reader.samples(TimeBase::Reception, fromMs, toMs, station);
    const ValueText texts;
    const WriteOutcome outcome =
        writeFileAtomically(path, [&](QIODevice& out) { return writeArchiveCsv(out, samples, texts); });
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
        "  tuvrak-export --archive DB --passes [--station CALL]\n"
        "  tuvrak-export --archive DB --export FILE.csv --from 2015-08-19T09:20:00Z --to 2015-08-19T10:00:00Z [--station CALL]\n"
        "  tuvrak-export --archive DB --rename-station OLD NEW\n"
        "  tuvrak-export --archive DB --forget-import LOG\n"
        "  tuvrak-export --archive DB --backup FILE\n"
        "Without --archive the ARCHIVE of conf.ini is used. PostgreSQL passwords come from ~/.pgpass,\n"
        "PGPASSFILE or PGPASSWORD."));
    parser.addHelpOption();
    const QCommandLineOption archive(QStringLiteral("archive"),
                                     QStringLiteral("The archive: a SQLite file or postgresql://user@host:port/dbname."),
                                     QStringLiteral("DB"));
    const QCommandLineOption import(QStringLiteral("import"), QStringLiteral("Archive the LOG files."));
    const QCommandLineOption station(QStringLiteral("station"),
                                     QStringLiteral("The station that heard the logs (default: STATION of conf.ini); with "
                                                    "--passes and --export, the station whose passes or frames are shown."),
                                     QStringLiteral("CALL"));
    const QCommandLineOption rebuild(QStringLiteral("rebuild"), QStringLiteral("Decode every archived frame again."));
    const QCommandLineOption passes(QStringLiteral("passes"), QStringLiteral("List the passes."));
    const QCommandLineOption exportCsv(QStringLiteral("export"), QStringLiteral("Write the frames from --from to --to."),
                                       QStringLiteral("FILE.csv"));
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("Start, ISO 8601 UTC."), QStringLiteral("T"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("End (not included), ISO 8601 UTC."),
                                QStringLiteral("T"));
    const QCommandLineOption renameOption(
        QStringLiteral("rename-station"),
        QStringLiteral("Give the station OLD's receptions to NEW (merging into NEW when it exists)."), QStringLiteral("OLD"));
    const QCommandLineOption forgetOption(QStringLiteral("forget-import"),
                                          QStringLiteral("Remove the receptions that LOG brought, and frames no other holds."),
                                          QStringLiteral("LOG"));
    const QCommandLineOption backupOption(QStringLiteral("backup"),
                                    QStringLiteral("Copy a SQLite archive to FILE while others may write it."),
                                    QStringLiteral("FILE"));
    parser.addOptions({archive, import, station, rebuild, passes, exportCsv, from, to, renameOption, forgetOption, backupOption});
    parser.addPositionalArgument(QStringLiteral("LOG"), QStringLiteral("KISS logs to import."), QStringLiteral("[LOG...]"));
    const QStringList commands{QStringLiteral("--import"),         QStringLiteral("--rebuild"),
                               QStringLiteral("--passes"),         QStringLiteral("--export"),
                               QStringLiteral("--rename-station"), QStringLiteral("--forget-import"),
                               QStringLiteral("--backup")};
    if (std::none_of(commands.begin(), commands.end(), [&](const QString& c) { return arguments.contains(c); }))
        return std::nullopt;
    if (!parser.parse(arguments))
        return badArguments(parser.errorText(), parser.helpText());
    const int chosen = int(parser.isSet(import)) + int(parser.isSet(rebuild)) + int(parser.isSet(passes))
        + int(parser.isSet(exportCsv)) + int(parser.isSet(renameOption)) + int(parser.isSet(forgetOption))
        + int(parser.isSet(backupOption));
    if (chosen != 1) {
        return badArguments(QStringLiteral("give one of --import, --rebuild, --passes, --export, --rename-station, "
                                           "--forget-import and --backup"),
                            parser.helpText());
    }

    const Settings settings = readProgramSettings(programFolder);
    const QString location = parser.isSet(archive) ? parser.value(archive) : settings.archive;
    const qint64 passGapMs = qint64(settings.passGapMinutes) * 60000;
    if (parser.isSet(renameOption)) {
        if (parser.positionalArguments().size() != 1)
            return badArguments(QStringLiteral("--rename-station needs the new name after the old one"), parser.helpText());
        return housekeepingCommand(
            renameStation(location, parser.value(renameOption), parser.positionalArguments()[0], passGapMs));
    }
    if (parser.isSet(import)) {
        if (parser.positionalArguments().isEmpty())
            return badArguments(QStringLiteral("--import needs log files"), parser.helpText());
        return importLogsCommand(location, parser.isSet(station) ? parser.value(station) : settings.station,
                                 settings, parser.positionalArguments());
    }
    if (!parser.positionalArguments().isEmpty())
        return badArguments(QStringLiteral("log files go with --import"), parser.helpText());
    if (parser.isSet(forgetOption))
        return housekeepingCommand(forgetImport(location, parser.value(forgetOption), passGapMs));
    if (parser.isSet(backupOption))
        return housekeepingCommand(backupArchive(location, parser.value(backupOption)));
    std::optional<qint64> fromMs;
    std::optional<qint64> toMs;
    if (parser.isSet(exportCsv)) {
        fromMs = utcMs(parser.value(from));
        toMs = utcMs(parser.value(to));
        if (!fromMs || !toMs)
            return badArguments(QStringLiteral("--export needs --from and --to as ISO 8601 UTC times such as 2015-08-19T09:20:00Z"),
                                parser.helpText());
        if (*fromMs >= *toMs) {
            printLine(stderr, QStringLiteral("tuvrak-export: --from must come before --to"));
            return Failed;
        }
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
    const QString chosenStation = parser.value(station);
    if (!chosenStation.isEmpty() && !reader->stations().contains(chosenStation)) {
        printLine(stderr, archivetexts::unknownStation(location, chosenStation));
        return Failed;
    }
    if (parser.isSet(passes))
        return passesCommand(*reader, chosenStation);
    return exportCommand(*reader, location, parser.value(exportCsv), *fromMs, *toMs, chosenStation);
}

}  // namespace tuvrak
