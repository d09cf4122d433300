#pragma once

#include "frames/frame_sink.h"
#include "submit/outbox.h"
#include "submit/submit_config.h"

#include <functional>
#include <optional>

namespace tuvrak {

// Turns the frames of the streams it wants into outbox entries for the configured server, each at
// its reception time.
class SubmissionSink : public FrameSink {
public:
    using Take = std::function<void(const OutboxEntry& entry)>;
    using Wanted = std::function<bool()>;  // asked at each stream's start
    // A frame's reception time from the stream's latest stamp (-1: none); nullopt when it has none.
    using TimeOf = std::function<std::optional<qint64>(qint64 stampMs)>;

    SubmissionSink(SubmitConfig config, Take take, Wanted wanted, TimeOf timeOf);

    void streamStarted(const QString& logPath, bool live) override;
    void frameDecoded(const DecodedFrame& frame) override;
    void streamEnded() override { }

    // The logs that held frames without a reception time, which were not taken.
    const QStringList& untimedLogs() const { return untimedLogs_; }

private:
    SubmitConfig config_;
    Take take_;
    Wanted wanted_;
    TimeOf timeOf_;
    bool taking_ = false;
    QString logPath_;
    QStringList untimedLogs_;
};

}  // namespace tuvrak
