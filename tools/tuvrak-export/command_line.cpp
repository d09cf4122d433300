/*
 * Builds one QCommandLineParser holding the options of every command, so --help gives a single
 * usage text, then picks the command whose selector option is set, or the front command of
 * allCommands when none is. Before running it, it refuses a parse error, more than one selector,
 * any set option not in the chosen command's options(), and file arguments for a command that
 * takes none, each through badArguments with the help text. The chosen command gets the parser,
 * the settings main read once and the help text; settingsWithStation lets it put --station in
 * place of conf.ini's station.
 */
#include "command_line.h"

#include "archive_commands.h"
#include "console.h"
#include "reception_commands.h"
#include "submit_commands.h"

#include "settings/settings.h"

#include <memory>
#include <vector>

namespace tuvrak {

namespace {
// Plain C strings keep the table a constant array; runCommandLine turns each entry into a
// QCommandLineOption, and a non-empty valueName makes that option take a value.
struct OptionSpec {
    const char* name;
    const char* description;
    const char* valueName;  // empty for a switch
};

// Every option of every command, once.
const OptionSpec optionSpecs[] = {
    {"csv", "Write the CSV file of all records.", ""},
    {"tlm", "Write the TLM report of the last values.", ""},
    {"stream", "Write the CSV lines to standard output as records are decoded.", ""},
    {"output-dir", "Write the exports into DIR instead of beside the log.", "DIR"},
    {"kiss",
     "Receive from the KISS TCP server at HOST:PORT (port 8001 when left out; an IPv6 address as [ADDRESS]:PORT).",
     "HOST[:PORT]"},
    {"save", "Append every received byte to FILE.kss (never replaced) instead of a new session log in SESSION_PATH.",
     "FILE.kss"},
    {"append", "Add to an existing --save file; the whole file is decoded.", ""},
    {"reconnect", "Reconnect after 1, 2, 4 ... 30 s until SIGINT/SIGTERM.", ""},
    {"follow", "Decode LOG and what is appended to it.", "LOG"},
    {"archive",
     "The archive: a SQLite file or postgresql://user@host:port/dbname (default: ARCHIVE of conf.ini; "
     "with --kiss and --follow only when given).",
     "DB"},
    {"station",
     "The station that heard what is imported, received or submitted (default: STATION of conf.ini); with --passes "
     "and --export, the station whose passes or frames are shown.",
     "CALL"},
    {"import", "Archive the LOG files.", ""},
    {"passes", "List the passes.", ""},
    {"export", "Write the archived frames from --from to --to.", "FILE.csv"},
    {"from", "Start, ISO 8601 UTC.", "T"},
    {"to", "End (not included), ISO 8601 UTC.", "T"},
    {"rebuild", "Decode every archived frame again.", ""},
    {"rename-station", "Give the station OLD's receptions to NEW (merging into NEW when it exists).", "OLD"},
    {"forget-import", "Remove the receptions that LOG brought, and frames no other holds.", "LOG"},
    {"backup", "Copy a SQLite archive to FILE while others may write it.", "FILE"},
    {"submit",
     "Submit the LOG files' frames to the SiDS server at URL (e.g. http://host:8080/api/telemetry/) "
     "at their reception times, under --station or conf.ini's STATION.",
     "URL"},
    {"start-time", "The reception time of the frames before a log's first stamp, ISO 8601 UTC.", "T"},
    {"outbox", "List the frames that wait for their SiDS server or were refused by it, and send them again.", ""},
};

// One instance of each command, owned by the vector; runCommandLine takes the front one when no
// selector option is set, and usage lists the synopses in this order.
std::vector<std::unique_ptr<Command>> allCommands()
{
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<LogsCommand>());
    commands.push_back(std::make_unique<KissCommand>());
    commands.push_back(std::make_unique<FollowCommand>());
    commands.push_back(std::make_unique<ImportCommand>());
    commands.push_back(std::make_unique<PassesCommand>());
    commands.push_back(std::make_unique<ExportCommand>());
    commands.push_back(std::make_unique<RebuildCommand>());
    commands.push_back(std::make_unique<RenameStationCommand>());
    commands.push_back(std::make_unique<ForgetImportCommand>());
    commands.push_back(std::make_unique<BackupCommand>());
    commands.push_back(std::make_unique<SubmitCommand>());
    commands.push_back(std::make_unique<OutboxCommand>());
    return commands;
}

// Becomes the application description that QCommandLineParser prints above the option list: the
// summary, one synopsis line per command in allCommands order, then notes that hold across modes.
QString usage(const std::vector<std::unique_ptr<Command>>& commands)
{
    QString text = QStringLiteral(
        "Decodes Tuvrak-1 KISS logs as one load and writes the CSV and/or TLM file beside the last log;\n"
        "receives live from a KISS TCP server or a growing log; keeps and reads the telemetry archive;\n"
        "shares frames with a SiDS telemetry server.\n"
        "One mode a run:\n");
    for (const auto& command : commands)
        text += QStringLiteral("  tuvrak-export ") + command->synopsis() + QLatin1Char('\n');
    return text
        + QStringLiteral(
               "[exports]: the options before LOG... in the first line. With neither --csv nor --tlm both files are\n"
               "written; the live modes write them beside the session log or LOG once the server closes the\n"
               "connection or SIGINT/SIGTERM ends them. DB: a SQLite file or a postgresql:// URL (PostgreSQL\n"
               "passwords come from ~/.pgpass, PGPASSFILE or PGPASSWORD); without --archive the ARCHIVE of\n"
               "conf.ini, except for --kiss and --follow, which archive only with it. T: ISO 8601 UTC such as\n"
               "2015-08-19T09:20:00Z. With SUBMIT_URL in conf.ini, --kiss and --follow submit every frame they\n"
               "receive; frames wait in the outbox beside the session logs until the server acknowledges them.\n"
               "--version prints the program's version.\n"
               "Examples:\n"
               "  tuvrak-export --csv pass1.kss pass2.kss      # pass2.csv of both logs\n"
               "  tuvrak-export --kiss localhost:8001 --save pass.kss --stream   # a pass live in a terminal\n"
               "  tuvrak-export --submit http://localhost:8080/api/telemetry/ --station OK1TVR pass1.kss");
}

// Used for messages: "import" becomes "--import".
QString optionText(const QString& name)
{
    return QStringLiteral("--") + name;
}
}  // namespace

// A copy, so the settings main read stay unchanged for every command; without --station both
// station and stationSet keep the values read.
Settings settingsWithStation(const CommandInput& input)
{
    Settings settings = input.settings;
    if (input.parser.isSet(QStringLiteral("station"))) {
        settings.station = input.parser.value(QStringLiteral("station"));
        settings.stationSet = true;
    }
    return settings;
}

int runCommandLine(const QStringList& arguments, const Settings& settings)
{
    // Owned here for the whole run: chosen points into this vector.
    const std::vector<std::unique_ptr<Command>> commands = allCommands();
    QCommandLineParser parser;
    parser.setApplicationDescription(usage(commands));
    parser.addHelpOption();
    for (const OptionSpec& spec : optionSpecs) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(spec.name), QString::fromLatin1(spec.description),
                                            QString::fromLatin1(spec.valueName)));
    }
    parser.addPositionalArgument(QStringLiteral("LOG"),
                                 QStringLiteral("KISS log files, decoded in alphabetical order "
                                                "of their paths, or imported."),
                                 QStringLiteral("[LOG...]"));
    // Taken after every option and the positional argument are added, so it lists them all; every
    // refusal and the chosen command get this same text.
    const QString help = parser.helpText();
    // parse rather than process: an unknown option or a missing value returns false with errorText
    // instead of ending the program, so the refusal goes out through badArguments with
    // BadArguments.
    if (!parser.parse(arguments))
        return badArguments(parser.errorText(), help);
    // Help goes to standard output and counts as success, before any check on modes.
    if (parser.isSet(QStringLiteral("help"))) {
        printLine(stdout, help);
        return Done;
    }
    // Each set selector replaces the default and is collected; commands with an empty selector are
    // skipped. For example --import with --passes collects both and is refused as "give one of
    // --import, --passes".
    const Command* chosen = commands.front().get();
    QStringList selectors;
    for (const auto& command : commands) {
        if (!command->selector().isEmpty() && parser.isSet(command->selector())) {
            chosen = command.get();
            selectors << optionText(command->selector());
        }
    }
    if (selectors.size() > 1)
        return badArguments(QStringLiteral("give one of %1").arg(selectors.join(QStringLiteral(", "))), help);
    const QString mode = chosen->selector().isEmpty() ? QStringLiteral("log files") : optionText(chosen->selector());
    // optionNames holds the options set on the command line; the chosen selector is allowed
    // besides options(). For example --from with --passes gives "--from does not go with
    // --passes".
    for (const QString& name : parser.optionNames()) {
        if (name != chosen->selector() && !chosen->options().contains(name))
            return badArguments(QStringLiteral("%1 does not go with %2").arg(optionText(name), mode), help);
    }
    // Only a command whose takesArguments returns true accepts file arguments.
    if (!chosen->takesArguments() && !parser.positionalArguments().isEmpty())
        return badArguments(QStringLiteral("file arguments do not go with %1").arg(mode), help);
    // The parser and settings are passed by reference and outlive run, as both live in this frame
    // or the caller's.
    return chosen->run({parser, settings, help});
}

}  // namespace tuvrak
