#pragma once

#include "frames/frame_sink.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace tuvrak {

class ArchiveWriter;
class ReceptionController;

// What this station receives goes into the archive as it is decoded: the streams of a connection or
// a followed log reach the archive's writer, those of logs opened to be looked at do not (they may
// be another station's). When the archive falls behind, the logs of the streams it missed are named
// once it can be written again, for an import to add what is missing.
class ReceptionArchive : public QObject, public FrameSink {
    Q_OBJECT

public:
    explicit ReceptionArchive(const ReceptionController& reception, QObject* parent = nullptr);
    ~ReceptionArchive() override;

    // The archive and the station to write under; an empty location archives nothing.
    void setArchive(const QString& location, const QString& station, qint64 passGapMs);

    void streamStarted(const QString& logPath, bool live) override;
    void frameDecoded(const DecodedFrame& frame) override;
    void streamEnded() override;

signals:
    // The writer's message when the archive cannot be written; reception goes on.
    void behind(const QString& message);
    // The archive can be written again; the logs received while it could not be.
    void caughtUp(const QStringList& logPaths);

private:
    void fallBehind(const QString& message);
    void catchUp();

    const ReceptionController& reception_;
    std::unique_ptr<ArchiveWriter> writer_;
    bool archiving_ = false;  // the stream that runs is archived
    QString stream_;          // the log of the stream archived last
    bool behind_ = false;
    QStringList missed_;      // the logs of the streams archived while behind
};

}  // namespace tuvrak
