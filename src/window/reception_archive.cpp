/*
 * Passes the decoded frame stream to an ArchiveWriter, one stream at a time. A stream is archived
 * only when a writer is set and the controller reports a live load as it starts, and archiving_
 * holds that decision until the stream ends. The writer's failed and resumed signals arrive queued
 * and switch behind_. Meanwhile missed_ collects the log of each stream archived while behind, and
 * caughtUp hands that list over and clears it.
 */
#include "window/reception_archive.h"

#include "archive/archive_writer.h"
#include "session/reception_controller.h"

#include <utility>

namespace tuvrak {

ReceptionArchive::ReceptionArchive(const ReceptionController& reception, QObject* parent)
    : QObject(parent)
    , reception_(reception)
{
}

// The writer writes what it was handed before it closes.
ReceptionArchive::~ReceptionArchive() = default;

void ReceptionArchive::setArchive(const QString& location, const QString& station, qint64 passGapMs)
{
    // A running stream is closed on the old writer before the writer is replaced.
    if (archiving_)
        writer_->streamEnded();
    archiving_ = false;
    writer_.reset();
    if (location.isEmpty())
        return;
    writer_ = std::make_unique<ArchiveWriter>(location, station, passGapMs);
    // Said from the writer's thread, shown on this one.
    connect(writer_.get(), &ArchiveWriter::failed, this, &ReceptionArchive::fallBehind, Qt::QueuedConnection);
    connect(writer_.get(), &ArchiveWriter::resumed, this, &ReceptionArchive::catchUp, Qt::QueuedConnection);
}

void ReceptionArchive::fallBehind(const QString& message)
{
    behind_ = true;
    // The stream running when the failure came counts as missed, once.
    if (!stream_.isEmpty() && !missed_.contains(stream_))
        missed_.append(stream_);
    emit behind(message);
}

void ReceptionArchive::catchUp()
{
    // A resume without an earlier failure emits nothing.
    if (!std::exchange(behind_, false))
        return;
    emit caughtUp(std::exchange(missed_, {}));
}

// Decided per stream: the frames a reception has received are still archived after Disconnect.
void ReceptionArchive::streamStarted(const QString& logPath, bool live)
{
    archiving_ = writer_ && reception_.isLiveLoad();
    if (!archiving_)
        return;
    writer_->streamStarted(logPath, live);
    stream_ = logPath;
    if (behind_ && !missed_.contains(logPath))
        missed_.append(logPath);
}

void ReceptionArchive::frameDecoded(const DecodedFrame& frame)
{
    if (archiving_)
        writer_->frameDecoded(frame);
}

void ReceptionArchive::streamEnded()
{
    if (archiving_)
        writer_->streamEnded();
    archiving_ = false;
}

}  // namespace tuvrak
