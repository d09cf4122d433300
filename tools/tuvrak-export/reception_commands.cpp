/*
 * Turns the parsed command line into a ReceptionRun for three commands and hands it to
 * runReception: LogsCommand decodes the log files given as arguments, KissCommand reads from a
 * KISS server, and FollowCommand follows one log. All three start from exportsOf, which fills in
 * the export choices and the station and submit settings. The two live commands then pass through
 * takeArchive, which may replace run.station, so anything later stored in run.station must be set
 * after it. Bad arguments return through badArguments with the help text, and refused files or
 * stations return Failed before any reception starts.
 */
#include "reception_commands.h"

#include "archive_commands.h"
#include "console.h"
#include "host_port.h"
#include "reception_run.h"

#include "session/session_log.h"
#include "settings/settings.h"

#include <QFileInfo>

#include <optional>

namespace tuvrak {

namespace {
// Options that every reception command accepts; liveOptions extends this list for --kiss and
// --follow.
const QStringList exportOptions{QStringLiteral("csv"), QStringLiteral("tlm"), QStringLiteral("stream"),
                                QStringLiteral("output-dir")};

// The exports asked for; both when neither is named.
ReceptionRun exportsOf(const CommandInput& input)
{
    const bool csv = input.parser.isSet(QStringLiteral("csv"));
    const bool tlm = input.parser.isSet(QStringLiteral("tlm"));
    ReceptionRun run;
    // Example: --tlm alone gives csv false and tlm true; giving both flags or neither gives both
    // true.
    run.csv = csv || !tlm;
    run.tlm = tlm || !csv;
    run.stream = input.parser.isSet(QStringLiteral("stream"));
    run.outputFolder = input.parser.value(QStringLiteral("output-dir"));
    run.station = StationConfig::fromSettings(input.settings);
    // The submit settings come from settingsWithStation, so a --station on the command line
    // reaches them, while the station config above is built from the plain settings.
    run.submit = SubmitConfig::fromSettings(settingsWithStation(input));
    return run;
}

// With --archive, what is received is archived under --station or conf.ini's STATION; a name the
// archive cannot keep is refused before anything is received (false).
bool takeArchive(const CommandInput& input, ReceptionRun& run)
{
    const QString archive = input.parser.value(QStringLiteral("archive"));
    if (archive.isEmpty())
        return true;
    // A copy, so the archive path and the station override change only this run's station config.
    Settings settings = settingsWithStation(input);
    settings.archive = archive;
    if (refusedStation(settings.station))
        return false;
    // Replaces the whole station config built by exportsOf, which is why KissCommand sets the
    // session place only after this call.
    run.station = StationConfig::fromSettings(settings);
    run.archiving = true;
    return true;
}

const QStringList liveOptions = exportOptions + QStringList{QStringLiteral("archive"), QStringLiteral("station")};
}  // namespace

QStringList LogsCommand::options() const
{
    return exportOptions;
}

QString LogsCommand::synopsis() const
{
    return QStringLiteral("[--csv] [--tlm] [--stream] [--output-dir DIR] LOG...");
}

int LogsCommand::run(const CommandInput& input) const
{
    ReceptionRun run = exportsOf(input);
    run.logs = input.parser.positionalArguments();
    // Without a positional log there is nothing to decode, so this is refused as a usage error.
    if (run.logs.isEmpty())
        return badArguments(QStringLiteral("no log file given"), input.helpText);
    return runReception(run);
}

QStringList KissCommand::options() const
{
    return liveOptions + QStringList{QStringLiteral("save"), QStringLiteral("append"), QStringLiteral("reconnect")};
}

QString KissCommand::synopsis() const
{
    return QStringLiteral(
        "--kiss HOST[:PORT] [--save FILE.kss [--append]] [--reconnect] [--archive DB] [--station CALL] [exports]");
}

int KissCommand::run(const CommandInput& input) const
{
    ReceptionRun run = exportsOf(input);
    run.source = ReceptionRun::Source::Kiss;
    const QString server = input.parser.value(selector());
    if (!splitHostPort(server, run.kissHost, run.kissPort))
        return badArguments(QStringLiteral("--kiss takes HOST[:PORT], not \"%1\"").arg(server), input.helpText);
    const QString savePath = input.parser.value(QStringLiteral("save"));
    const bool append = input.parser.isSet(QStringLiteral("append"));
    // Checked before --save is used: --append on its own is a usage error, not a flag that is
    // ignored.
    if (append && savePath.isEmpty())
        return badArguments(QStringLiteral("--append goes with --save FILE.kss"), input.helpText);
    run.reconnect = input.parser.isSet(QStringLiteral("reconnect"));
    if (!savePath.isEmpty()) {
        // An existing file is never overwritten: without --append the command ends here, before
        // connecting.
        if (!append && QFileInfo::exists(savePath)) {
            printLine(
                stderr,
                QStringLiteral("tuvrak-export: %1 exists and is not replaced; --append adds to it").arg(savePath));
            return Failed;
        }
        // A pass received into a file that cannot be kept would be lost whole: refused before connecting.
        if (const QString problem = sessionLogFileProblem(savePath, append); !problem.isEmpty()) {
            printLine(stderr, QStringLiteral("tuvrak-export: %1 could not be written: %2").arg(savePath, problem));
            return Failed;
        }
    }
    if (!takeArchive(input, run))
        return Failed;
    // Set after takeArchive, which would otherwise replace this place along with the rest of
    // run.station.
    if (!savePath.isEmpty())
        run.station.sessionPlace = {{}, savePath};
    return runReception(run);
}

QStringList FollowCommand::options() const
{
    return liveOptions;
}

QString FollowCommand::synopsis() const
{
    return QStringLiteral("--follow LOG [--archive DB] [--station CALL] [exports]");
}

int FollowCommand::run(const CommandInput& input) const
{
    ReceptionRun run = exportsOf(input);
    run.source = ReceptionRun::Source::Follow;
    run.followPath = input.parser.value(selector());
    if (!takeArchive(input, run))
        return Failed;
    return runReception(run);
}

}  // namespace tuvrak
