/*
 * Turns each decoded frame of a wanted stream into an outbox entry built from the fixed config and
 * hands it to the take callback; frames with no reception time are dropped, and their log is noted
 * instead.
 */
#include "submit/submission_sink.h"

namespace tuvrak {

SubmissionSink::SubmissionSink(SubmitConfig config, Take take, Wanted wanted, TimeOf timeOf)
    : config_(std::move(config))
    , take_(std::move(take))
    , wanted_(std::move(wanted))
    , timeOf_(std::move(timeOf))
{
}

void SubmissionSink::streamStarted(const QString& logPath, bool)
{
    // Asked once per stream: the answer holds for all of that stream's frames.
    taking_ = wanted_();
    logPath_ = logPath;
}

void SubmissionSink::frameDecoded(const DecodedFrame& frame)
{
    if (!taking_)
        return;
    const std::optional<qint64> timeMs = timeOf_(frame.stampMs);
    if (!timeMs) {
        if (!untimedLogs_.contains(logPath_))
            untimedLogs_.append(logPath_);
        return;
    }
    OutboxEntry entry;
    entry.url = config_.url;
    entry.noradId = config_.noradId;
    entry.source = config_.source;
    entry.timeMs = *timeMs;
    entry.frame = frame.content.toByteArray();
    entry.position = config_.position;
    take_(entry);
}

}  // namespace tuvrak
