/*
 * Runs tuvrak-export's archive commands. ArchiveCommand::run picks the archive, taking --archive
 * when given and the settings' archive otherwise, and passes it to each command's runOn. Each
 * runOn returns Done or Failed, or a badArguments result for malformed input. Reading commands go
 * through openReader, which reports its own failures. Housekeeping commands hand their result to
 * reportHousekeeping. Results go to standard output and failures to standard error, so a script
 * can keep them apart.
 */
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
#include "station/station_config.h"
#include "telemetry/value_text.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>

namespace tuvrak {

// Returns true when the name has a problem, after printing it; an empty problem text means the
// name is accepted.
bool refusedStation(const QString& station)
{
    const QString problem = stationNameProblem(station);
    if (!problem.isEmpty())
        printLine(stderr, QStringLiteral("tuvrak-export: ") + problem);
    return !problem.isEmpty();
}

std::optional<qint64> utcMs(const QString& text)
{
    // ISO 8601 with optional milliseconds; text that does not parse gives nullopt.
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    // A time written without a zone is read as UTC, not local time, so "2015-08-19T09:20:00" and
    // "2015-08-19T09:20:00Z" give the same milliseconds.
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeZone(QTimeZone::utc());
    return time.toMSecsSinceEpoch();
}

namespace {
QString isoText(qint64 ms)
{
    // Negative milliseconds print as an empty cell rather than a time.
    return ms < 0 ? QString() : isoUtcText(ms);
}

int importLogs(const QString& location, const QString& station, const StationConfig& config, const QStringList& logs)
{
    // The name is checked before the archive is touched, so a refused station leaves the archive
    // unopened.
    if (refusedStation(station))
        return Failed;
    // Each log's line says what it added: an archive that cannot be opened is named before any.
    QString error;
    // Opening once here reports an unopenable archive a single time, before any per-log line.
    if (!ArchiveDatabase::open(location, &error)) {
        printLine(stderr, error);
        return Failed;
    }
    ImportOptions options;
    options.writeWaitMs = config.writeWaitMs;
    // Messages sent while waiting for the write lock go to standard error, so standard output
    // carries only results.
    options.waiting = [](const QString& message) { printLine(stderr, message); };
    const ImportReport report = tuvrak::importLogs(location, station, config.passGapMs, logs, {}, options);
    for (const QString& line : report.archived + report.stray)
        printLine(stdout, line);
    for (const QString& failure : report.failures)
        printLine(stderr, failure);
    // A single failed log makes the whole import Failed, even when the others were archived.
    return report.failures.isEmpty() ? Done : Failed;
}

int reportHousekeeping(const HousekeepingResult& result)
{
    printLine(result.ok ? stdout : stderr, result.message);
    return result.ok ? Done : Failed;
}

// Columns padded to their widest cell, two spaces apart.
void printTable(const QList<QStringList>& rows)
{
    // Rows may differ in length, so the width list grows with the longest row seen.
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

int printPasses(ArchiveReader& reader, const QString& station)
{
    const ValueText texts;
    // A pass without a voltage reading gets an empty cell.
    const auto voltage = [&](const std::optional<double>& value) { return value ? texts.fixed2(*value) : QString(); };
    QList<QStringList> rows{{QStringLiteral("Station"), QStringLiteral("Start (UTC)"), QStringLiteral("End (UTC)"),
                             QStringLiteral("Frames"), QStringLiteral("Min voltage"), QStringLiteral("Max voltage")}};
    for (const ArchivePass& pass : reader.passes(station)) {
        rows << QStringList{pass.station,
                            isoText(pass.startMs),
                            isoText(pass.endMs),
                            QString::number(pass.frames),
                            voltage(pass.min[VoltageChannel]),
                            voltage(pass.max[VoltageChannel])};
    }
    printTable(rows);
    return Done;
}

// An export never replaces the archive, the files SQLite keeps beside it or a log archived from.
QString replacedInput(ArchiveReader& reader, const QString& location, const QString& path)
{
    // The empty suffix matches the archive itself; the others are the write-ahead log,
    // shared-memory and journal files SQLite may keep.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        if (isSameFile(path, location + QLatin1String(suffix)))
            return archivetexts::isPartOfTheArchive(path);
    }
    const QStringList logs = reader.logPaths();
    // isSameFile catches another path to the same log, not only the identical text.
    if (std::any_of(logs.begin(), logs.end(), [&](const QString& log) { return isSameFile(path, log); }))
        return archivetexts::isAnArchivedLog(path);
    return {};
}

int exportRange(ArchiveReader& reader, const QString& location, const QString& path, qint64 fromMs, qint64 toMs,
                const QString& station)
{
    // Checked before writing, so a refused path is never opened.
    if (const QString refused = replacedInput(reader, location, path); !refused.isEmpty()) {
        printLine(stderr, refused);
        return Failed;
    }
    const ValueText texts;
    const WriteOutcome outcome = writeFileAtomically(path, [&](QIODevice& out) {
        // Rows are chosen by reception time within [fromMs, toMs] and, when a station is given, by
        // station.
        return writeArchiveCsv(out, reader, TimeBase::Reception, fromMs, toMs, station, texts);
    });
    if (!outcome.ok) {
        printLine(stderr, outputtexts::notWritten(path, outcome.error));
        return Failed;
    }
    printLine(stdout, outputtexts::written(path));
    return Done;
}
// The reader of the archive and the station asked for, known to it; nullptr once standard error says why not.
std::unique_ptr<ArchiveReader> openReader(const QString& location, const QString& station)
{
    QString error;
    std::unique_ptr<ArchiveReader> reader = ArchiveReader::open(location, &error);
    if (!reader) {
        printLine(stderr, error);
        return nullptr;
    }
    // An empty station means no filter and skips this check.
    if (!station.isEmpty() && !reader->stations().contains(station)) {
        printLine(stderr, archivetexts::unknownStation(location, station));
        return nullptr;
    }
    return reader;
}

qint64 passGapMs(const CommandInput& input)
{
    // Passed to renameStation and forgetImport.
    return StationConfig::fromSettings(input.settings).passGapMs;
}
}  // namespace

int ArchiveCommand::run(const CommandInput& input) const
{
    const QString archive = input.parser.value(QStringLiteral("archive"));
    // An empty --archive value falls back to the settings as well.
    return runOn(input, archive.isEmpty() ? input.settings.archive : archive);
}

QString ImportCommand::synopsis() const
{
    return QStringLiteral("[--archive DB] --import LOG... [--station CALL]");
}

int ImportCommand::runOn(const CommandInput& input, const QString& location) const
{
    const QStringList logs = input.parser.positionalArguments();
    if (logs.isEmpty())
        return badArguments(QStringLiteral("--import needs log files"), input.helpText);
    // isSet tells an explicit --station "" from an absent option; the explicit empty name then
    // goes to refusedStation instead of the settings' station.
    const QString station = input.parser.isSet(QStringLiteral("station"))
        ? input.parser.value(QStringLiteral("station"))
        : input.settings.station;
    return importLogs(location, station, StationConfig::fromSettings(input.settings), logs);
}

QString PassesCommand::synopsis() const
{
    return QStringLiteral("[--archive DB] --passes [--station CALL]");
}

int PassesCommand::runOn(const CommandInput& input, const QString& location) const
{
    // Unlike import, there is no fallback to the settings' station; an empty name skips
    // openReader's known-station check.
    const QString station = input.parser.value(QStringLiteral("station"));
    const std::unique_ptr<ArchiveReader> reader = openReader(location, station);
    return reader ? printPasses(*reader, station) : Failed;
}

QString ExportCommand::synopsis() const
{
    return QStringLiteral("[--archive DB] --export FILE.csv --from T --to T [--station CALL]");
}

int ExportCommand::runOn(const CommandInput& input, const QString& location) const
{
    const std::optional<qint64> fromMs = utcMs(input.parser.value(QStringLiteral("from")));
    const std::optional<qint64> toMs = utcMs(input.parser.value(QStringLiteral("to")));
    // An unparseable or absent time is an argument error shown with the help text; a wrong order
    // is only Failed.
    if (!fromMs || !toMs)
        return badArguments(
            QStringLiteral("--export needs --from and --to as ISO 8601 UTC times such as 2015-08-19T09:20:00Z"),
            input.helpText);
    // Equal times are refused too, because the range would be empty.
    if (*fromMs >= *toMs) {
        printLine(stderr, QStringLiteral("tuvrak-export: --from must come before --to"));
        return Failed;
    }
    const QString station = input.parser.value(QStringLiteral("station"));
    const std::unique_ptr<ArchiveReader> reader = openReader(location, station);
    if (!reader)
        return Failed;
    // The file path is the value of this command's own option, selector().
    return exportRange(*reader, location, input.parser.value(selector()), *fromMs, *toMs, station);
}

QString RebuildCommand::synopsis() const
{
    return QStringLiteral("[--archive DB] --rebuild");
}

int RebuildCommand::runOn(const CommandInput&, const QString& location) const
{
    QString error;
    if (!rebuildArchive(location, &error)) {
        printLine(stderr, error);
        return Failed;
    }
    printLine(stdout, archivetexts::rebuilt(location));
    return Done;
}

QString RenameStationCommand::synopsis() const
{
    return QStringLiteral("[--archive DB] --rename-station OLD NEW");
}

int RenameStationCommand::runOn(const CommandInput& input, const QString& location) const
{
    const QStringList names = input.parser.positionalArguments();
    // OLD is the option's value and NEW the only positional argument; none or more than one is
    // refused.
    if (names.size() != 1)
        return badArguments(QStringLiteral("--rename-station needs the new name after the old one"), input.helpText);
    return reportHousekeeping(renameStation(location, input.parser.value(selector()), names[0], passGapMs(input)));
}

QString ForgetImportCommand::synopsis() const
{
    return QStringLiteral("[--archive DB] --forget-import LOG");
}

int ForgetImportCommand::runOn(const CommandInput& input, const QString& location) const
{
    return reportHousekeeping(forgetImport(location, input.parser.value(selector()), passGapMs(input)));
}

QString BackupCommand::synopsis() const
{
    return QStringLiteral("[--archive DB] --backup FILE");
}

int BackupCommand::runOn(const CommandInput& input, const QString& location) const
{
    return reportHousekeeping(backupArchive(location, input.parser.value(selector())));
}

}  // namespace tuvrak
