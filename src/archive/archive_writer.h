#pragma once

#include "archive/archive_store.h"
#include "archive/repeat_counter.h"
#include "frames/frame_sink.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tuvrak {

// The one name of a log in the archive, however it was written on the command line.
QString archivedLogPath(const QString& logPath);

// Archives the frames of a session under one station: a sink that gathers frames into batches and
// writes them on a thread of its own, so decoding never waits for the database. When the archive
// cannot be written (server away, disk full) it says so and decoding goes on; the logs keep every
// byte, and importing them later adds what is missing.
class ArchiveWriter : public QObject, public FrameSink {
    Q_OBJECT

public:
    ArchiveWriter(QString location, QString station, qint64 passGapMs, qint64 writeWaitMs = DefaultWriteWaitMs,
                  QObject* parent = nullptr);
    // Writes what was handed over, then closes.
    ~ArchiveWriter() override;

    void streamStarted(const QString& logPath, bool live) override;
    void frameDecoded(const DecodedFrame& frame) override;
    void strayBytesCounted(qint64 sinceStreamStart) override { strayCounted_ = sinceStreamStart; }
    void streamEnded() override;

    // Blocks until every batch handed over so far is written or has failed.
    void waitUntilWritten();

signals:
    // After a stream's last batch: receptions it added, those the archive held already, those of
    // the added whose frames other stations had brought, and the frames of batches that could not
    // be written.
    void streamArchived(const QString& logPath, qint64 added, qint64 alreadyThere, qint64 fromOtherStations,
                        qint64 notArchived);
    // A batch could not be written; the text says why.
    void failed(const QString& message);
    // Another program writes the archive, and this one waits for it.
    void waiting(const QString& message);
    // A batch was written after one that failed: the archive can be reached again.
    void resumed();

private:
    struct Job {
        FrameBatch batch;
        QString logPath;  // as the stream named it
        bool endsStream = false;
    };
    void flush(bool endsStream);
    void writeJobs();

    const QString location_;
    const QString station_;
    const qint64 passGapMs_;
    const qint64 writeWaitMs_;
    QString logPath_;
    QString source_;  // the log's one name in the archive
    RepeatCounter repeats_;
    std::vector<ArchivedFrame> frames_;
    qint64 strayCounted_ = 0;  // the stream's stray bytes so far
    qint64 strayBatched_ = 0;  // those of them in batches handed over
    bool live_ = false;
    QTimer liveFlush_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    size_t heldFrames_ = 0;  // in jobs_ and being written
    bool writing_ = false;
    bool closing_ = false;
    std::thread thread_;
};

}  // namespace tuvrak
