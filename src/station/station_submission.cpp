/*
 * Owns the SiDS submitter and the sink that feeds it, and rebuilds both on each configure(). The
 * FrameSink calls pass through to the sink only while one exists. The sink gets its live-load and
 * time callbacks from here and hands each entry to the submitter.
 */
#include "station/station_submission.h"

#include "session/reception_controller.h"

#include <QDateTime>

namespace tuvrak {

StationSubmission::StationSubmission(const ReceptionController& reception, QObject* parent)
    : QObject(parent)
    , reception_(reception)
{
}

StationSubmission::~StationSubmission() = default;

QString StationSubmission::configure(const SubmitConfig& config)
{
    // The sink goes first, because its callback calls submitter_.
    sink_.reset();
    submitter_.reset();
    // Submitting that is switched off is not a problem, so the result is empty.
    if (!config.isOn())
        return {};
    if (!config.problem.isEmpty())
        return config.problem;
    auto submitter = std::make_unique<SidsSubmitter>();
    connect(submitter.get(), &SidsSubmitter::statusChanged, this, &StationSubmission::statusChanged);
    connect(submitter.get(), &SidsSubmitter::message, this, &StationSubmission::message);
    // On failure the new submitter is discarded, which leaves isOn() false.
    if (QString problem = submitter->open(config.outboxPath); !problem.isEmpty())
        return problem;
    submitter_ = std::move(submitter);
    // A live frame is received now unless its stream stamps it.
    sink_ = std::make_unique<SubmissionSink>(
        config, [this](const OutboxEntry& entry) { submitter_->submit({entry}); },
        [this] { return reception_.isLiveLoad(); },
        [](qint64 stampMs) { return std::optional(stampMs >= 0 ? stampMs : QDateTime::currentMSecsSinceEpoch()); });
    // Emits the new submitter's status once, before any frame is submitted.
    emit statusChanged(statusText());
    return {};
}

QString StationSubmission::statusText() const
{
    return submitter_ ? submitter_->statusText() : QString();
}

void StationSubmission::streamStarted(const QString& logPath, bool live)
{
    if (sink_)
        sink_->streamStarted(logPath, live);
}

void StationSubmission::frameDecoded(const DecodedFrame& frame)
{
    if (sink_)
        sink_->frameDecoded(frame);
}

void StationSubmission::streamEnded()
{
    if (sink_)
        sink_->streamEnded();
}

}  // namespace tuvrak
