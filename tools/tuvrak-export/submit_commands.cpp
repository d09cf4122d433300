/*
 * Implements --submit, which decodes log files into outbox entries and sends them to a SiDS
 * server, and --outbox, which lists the stored entries and sends them again. Both open a
 * SidsSubmitter on an outbox file through openProblem and then hand it to sendAll. sendAll runs
 * the event loop until the submitter is idle or a termination signal arrives, then turns
 * SubmissionProgress::finish into the exit status. --submit gathers every frame before the outbox
 * is opened, so a log that fails to decode or lacks reception times puts nothing in the outbox.
 */
#include "submit_commands.h"

#include "archive_commands.h"
#include "console.h"
#include "submission_progress.h"
#include "termination_signals.h"

#include "archive/archive_csv.h"
#include "session/decoding_session.h"
#include "settings/settings.h"
#include "submit/sids_submitter.h"
#include "submit/submission_sink.h"
#include "submit/submit_config.h"

#include <QCoreApplication>
#include <QDir>

namespace tuvrak {

namespace {
// Sends what the outbox holds until nothing waits or a signal; the exit status.
int sendAll(SidsSubmitter& submitter)
{
    SubmissionProgress progress(submitter);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &submitter, [] { QCoreApplication::quit(); });
    QObject::connect(&submitter, &SidsSubmitter::idle, &submitter, [] { QCoreApplication::quit(); });
    // With nothing waiting the loop is not entered, and finish reports the status at once.
    if (submitter.waiting() > 0)
        QCoreApplication::exec();
    return progress.finish() ? Done : Failed;
}

// The logs' frames at their reception times: each log's stamps, before a log's first stamp
// startMs; nothing when a log's frames have no time or a log cannot be read (said on standard error).
std::optional<QList<OutboxEntry>> framesOf(const QStringList& logs, const SubmitConfig& config,
                                           std::optional<qint64> startMs)
{
    QList<OutboxEntry> entries;
    // Each entry the sink produces is appended to entries; a frame's stamp is used when it is 0 or
    // more, and otherwise startMs, which is nullopt unless --start-time was given.
    SubmissionSink sink(
        config, [&](const OutboxEntry& entry) { entries.append(entry); }, [] { return true; },
        [startMs](qint64 stampMs) { return stampMs >= 0 ? std::optional(stampMs) : startMs; });
    DecodingSession session;
    session.setSinkOnly(true);
    session.addSink(&sink);
    session.startLogs(logs);
    session.runToEnd();
    const QStringList failures = session.failures();
    for (const QString& failure : failures)
        printLine(stderr, failure);
    for (const QString& log : sink.untimedLogs()) {
        printLine(stderr,
                  QStringLiteral("tuvrak-export: %1 has frames without a reception time (no stamp before "
                                 "them); --start-time T gives it")
                      .arg(QDir::toNativeSeparators(log)));
    }
    // Any failure or untimed log discards every entry gathered, so the caller submits nothing and
    // returns Failed.
    if (!failures.isEmpty() || !sink.untimedLogs().isEmpty())
        return std::nullopt;
    return entries;
}

QString openProblem(SidsSubmitter& submitter, const QString& path)
{
    const QString problem = submitter.open(path);
    if (!problem.isEmpty())
        printLine(stderr, QStringLiteral("tuvrak-export: ") + problem);
    return problem;
}
}  // namespace

QString SubmitCommand::synopsis() const
{
    return QStringLiteral("--submit URL [--station CALL] [--start-time T] LOG...");
}

int SubmitCommand::run(const CommandInput& input) const
{
    const QStringList logs = input.parser.positionalArguments();
    if (logs.isEmpty())
        return badArguments(QStringLiteral("no log file given"), input.helpText);
    std::optional<qint64> startMs;
    if (const QString start = input.parser.value(QStringLiteral("start-time")); !start.isEmpty()) {
        // When utcMs yields no value for the text, the text is refused as a usage error and the
        // help is shown.
        startMs = utcMs(start);
        if (!startMs)
            return badArguments(QStringLiteral("--start-time takes an ISO 8601 time, not \"%1\"").arg(start),
                                input.helpText);
    }
    Settings settings = settingsWithStation(input);
    // The URL from --submit replaces the configured one; --station was already applied by
    // settingsWithStation.
    settings.submitUrl = input.parser.value(selector());
    const SubmitConfig config = SubmitConfig::fromSettings(settings);
    // A configuration problem reported by SubmitConfig::fromSettings ends the command before any
    // log is read.
    if (!config.problem.isEmpty()) {
        printLine(stderr, QStringLiteral("tuvrak-export: ") + config.problem);
        return Failed;
    }
    const std::optional<QList<OutboxEntry>> entries = framesOf(logs, config, startMs);
    if (!entries)
        return Failed;
    SidsSubmitter submitter;
    if (!openProblem(submitter, config.outboxPath).isEmpty())
        return Failed;
    printLine(stderr, QStringLiteral("%1 frames to %2").arg(entries->size()).arg(config.url));
    // The entries are handed over before sendAll, whose event loop runs only while the submitter
    // reports frames waiting.
    submitter.submit(*entries);
    return sendAll(submitter);
}

QString OutboxCommand::synopsis() const
{
    return QStringLiteral("--outbox");
}

int OutboxCommand::run(const CommandInput& input) const
{
    SidsSubmitter submitter;
    // The --outbox command uses the outbox path derived from the settings' session folder.
    if (!openProblem(submitter, outboxPathIn(input.settings.sessionFolder)).isEmpty())
        return Failed;
    const QList<OutboxEntry> entries = submitter.outbox()->entries();
    for (const OutboxEntry& entry : entries) {
        const QString state =
            entry.refusal.isEmpty() ? QStringLiteral("waiting") : QStringLiteral("refused: ") + entry.refusal;
        printLine(stdout,
                  QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(isoUtcText(entry.timeMs), entry.source, entry.url,
                           QString::fromLatin1(entry.frame.toHex().toUpper()), state));
    }
    // An empty outbox has nothing to send and is not a failure.
    if (entries.isEmpty()) {
        printLine(stderr, QStringLiteral("The outbox %1 is empty").arg(submitter.outbox()->path()));
        return Done;
    }
    // Refused entries are queued again, so the sending that follows covers them as well as the
    // waiting ones.
    submitter.resendRefused();
    return sendAll(submitter);
}

}  // namespace tuvrak
