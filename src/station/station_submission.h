#pragma once

#include "frames/frame_sink.h"
#include "submit/sids_submitter.h"
#include "submit/submission_sink.h"
#include "submit/submit_config.h"

#include <QObject>

#include <memory>

namespace tuvrak {

class ReceptionController;

// What this station receives live, shared with a SiDS server, for every program alike: the frames
// of a connection or a followed log (never of logs opened to be looked at) go into the outbox
// beside the session logs at their reception time and are sent from there.
//
//   StationSubmission submission(reception);
//   session.addSink(&submission);
//   submission.configure(SubmitConfig::fromSettings(settings));  // the refusal, if any
class StationSubmission : public QObject, public FrameSink {
    Q_OBJECT

public:
    explicit StationSubmission(const ReceptionController& reception, QObject* parent = nullptr);
    ~StationSubmission() override;

    // Submits as config says from now on; the reason it cannot, empty when it submits or SUBMIT_URL
    // is unset.
    QString configure(const SubmitConfig& config);
    bool isOn() const { return submitter_ != nullptr; }
    // "submitted n, waiting m" while it submits, else empty.
    QString statusText() const;
    SidsSubmitter* submitter() const { return submitter_.get(); }

    void streamStarted(const QString& logPath, bool live) override;
    void frameDecoded(const DecodedFrame& frame) override;
    void streamEnded() override;

signals:
    void statusChanged(const QString& text);
    // A refusal, a server away, an outbox that cannot be written.
    void message(const QString& text);

private:
    const ReceptionController& reception_;
    std::unique_ptr<SidsSubmitter> submitter_;
    std::unique_ptr<SubmissionSink> sink_;
};

}  // namespace tuvrak
