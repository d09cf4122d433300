// tuvrak-export: decodes logs as one load and writes the CSV and/or TLM file beside the last one,
// exactly as the window's menu commands would.
#include "decoding/decoding_session.h"
#include "output/export_commands.h"
#include "settings/version_option.h"
#include "telemetry/value_text.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

using namespace tuvrak;

namespace {
enum ExitCode { Written = 0, Failed = 1, BadArguments = 2 };

void printLine(std::FILE* stream, const QString& text)
{
    std::fprintf(stream, "%s\n", qUtf8Printable(text));
}

bool report(const ExportResult& result)
{
    printLine(result.ok ? stdout : stderr, result.statusText);
    return result.ok;
}
}  // namespace

int main(int argc, char** argv)
{
    if (printVersionIfAsked("tuvrak-export", argc, argv))
        return Written;
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Decodes Tuvrak-1 KISS logs as one load and writes the CSV and/or TLM file beside the last log.\n"
        "With neither --csv nor --tlm both files are written. --version prints the program's version."));
    parser.addHelpOption();
    const QCommandLineOption csvOption(QStringLiteral("csv"), QStringLiteral("Write the CSV file of all records."));
    const QCommandLineOption tlmOption(QStringLiteral("tlm"), QStringLiteral("Write the TLM report of the last values."));
    parser.addOption(csvOption);
    parser.addOption(tlmOption);
    parser.addPositionalArgument(QStringLiteral("LOG"),
                                 QStringLiteral("KISS log files, decoded in alphabetical order of their paths."),
                                 QStringLiteral("LOG..."));
    parser.process(app);
    if (parser.positionalArguments().isEmpty()) {
        printLine(stderr, QStringLiteral("tuvrak-export: no log file given"));
        printLine(stderr, parser.helpText());
        return BadArguments;
    }
    const bool both = !parser.isSet(csvOption) && !parser.isSet(tlmOption);

    DecodingSession session;
    session.startLogs(parser.positionalArguments());
    session.runToEnd();
    const QStringList failures = session.failures();
    if (!failures.isEmpty()) {
        for (const QString& failure : failures)
            printLine(stderr, failure);
        return Failed;
    }

    bool ok = true;
    if (both || parser.isSet(csvOption))
        ok = report(writeCsvFile(session.currentLogPath(), session.table(), ValueText())) && ok;
    if (both || parser.isSet(tlmOption))
        ok = report(writeTlmFile(session.currentLogPath(), session.panel())) && ok;
    return ok ? Written : Failed;
}
