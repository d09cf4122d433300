#include "archive/archive_writer.h"

#include "archive/archive_texts.h"

#include <QDateTime>
#include <QFileInfo>

#include <utility>

namespace tuvrak {

namespace {
// Frames per transaction while decoding runs ahead of the database (a load, an import, a catch-up):
// each commit writes the pages of the identity index it touched, which are nearly all of them. An
// import holds two such batches (about 11 MB each) beside the database's cache.
constexpr size_t BatchFrames = 50000;
// What this station receives reaches the archive within this time.
constexpr int LiveFlushMs = 1000;
}  // namespace

QString archivedLogPath(const QString& logPath)
{
    if (logPath.isEmpty())
        return {};
    const QFileInfo file(logPath);
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

ArchiveWriter::ArchiveWriter(QString location, QString station, qint64 passGapMs, qint64 writeWaitMs, QObject* parent)
    : QObject(parent)
    , location_(std::move(location))
    , station_(std::move(station))
    , passGapMs_(passGapMs)
    , writeWaitMs_(writeWaitMs)
    , thread_([this] { writeJobs(); })
{
    liveFlush_.setSingleShot(true);
    liveFlush_.setInterval(LiveFlushMs);
    connect(&liveFlush_, &QTimer::timeout, this, [this] { flush(false); });
}

ArchiveWriter::~ArchiveWriter()
{
    flush(false);
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ArchiveWriter::streamStarted(const QString& logPath, bool live)
{
    logPath_ = logPath;
    source_ = archivedLogPath(logPath);
    live_ = live;
    repeats_.clear();
    strayCounted_ = strayBatched_ = 0;
}

void ArchiveWriter::frameDecoded(const DecodedFrame& frame)
{
    // A batch grows to its full size at once rather than by doubling, which would hold it twice.
    if (frames_.empty() && !live_)
        frames_.reserve(BatchFrames);
    // The session decoded the values already: the archive keeps them as they are.
    ArchivedFrame& f = frames_.emplace_back();
    f.bytes = frame.content.toByteArray();
    f.length = frame.lengthValue;
    f.ident = frameIdent(frame.content);
    f.timeMs = frame.stampMs >= 0 || !live_ ? frame.stampMs : QDateTime::currentMSecsSinceEpoch();
    f.values = frame.values;
    f.message = frame.message.toByteArray();
    if (!hasSatelliteClock(f.length))
        f.occurrence = repeats_.next(f.ident, f.timeMs);
    if (frames_.size() >= BatchFrames)
        flush(false);
    else if (live_ && !liveFlush_.isActive())
        liveFlush_.start();
}

void ArchiveWriter::streamEnded()
{
    flush(true);
}

void ArchiveWriter::flush(bool endsStream)
{
    liveFlush_.stop();
    if (frames_.empty() && !endsStream)
        return;
    // The writer's thread holds at most a batch's frames (waiting or being written) besides the
    // batch being gathered: decoding pauses beyond, so memory stays bounded. The database is far
    // slower than decoding, so the next batch is ready whenever the writer's thread is.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return heldFrames_ + frames_.size() <= BatchFrames; });
    heldFrames_ += frames_.size();
    const qint64 stray = strayCounted_ - std::exchange(strayBatched_, strayCounted_);
    jobs_.push_back({FrameBatch{station_, source_, std::move(frames_), {}, stray}, logPath_, endsStream});
    frames_ = {};
    lock.unlock();
    changed_.notify_all();
}

void ArchiveWriter::waitUntilWritten()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty() && !writing_; });
}

void ArchiveWriter::writeJobs()
{
    std::unique_ptr<ArchiveDatabase> archive;
    std::unique_ptr<ArchiveStore> store;
    BatchResult stream;
    qint64 notArchived = 0;  // frames of the stream's batches that failed
    QString lastFailure;
    bool behind = false;  // a batch failed and none has been written since
    for (;;) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !jobs_.empty() || closing_; });
        if (jobs_.empty())
            break;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        writing_ = true;
        lock.unlock();
        changed_.notify_all();

        QString error;
        if (!archive && (!job.batch.frames.empty() || job.batch.strayBytes > 0)) {
            archive = ArchiveDatabase::open(location_, &error);
            if (archive) {
                store = std::make_unique<ArchiveStore>(*archive, passGapMs_, writeWaitMs_, [this] {
                    emit waiting(archivetexts::waitingForWriter(location_));
                });
            }
        }
        if (store) {
            const BatchResult result = store->write(job.batch);
            stream.added += result.added;
            stream.alreadyThere += result.alreadyThere;
            stream.newFrames += result.newFrames;
            error = result.error.isEmpty() ? QString() : archivetexts::writeFailed(location_, result.error.trimmed());
            if (result.error.isEmpty() && std::exchange(behind, false))
                emit resumed();
            // The next batch opens the archive afresh: a server that went away may be back.
            if (!error.isEmpty()) {
                store.reset();
                archive.reset();
            }
        }
        if (!error.isEmpty())
            notArchived += qint64(job.batch.frames.size());
        if (!error.isEmpty() && error != lastFailure)
            emit failed(error);
        behind = behind || !error.isEmpty();
        lastFailure = error;
        if (job.endsStream) {
            emit streamArchived(job.logPath, stream.added, stream.alreadyThere, stream.added - stream.newFrames,
                                std::exchange(notArchived, 0));
            stream = BatchResult();
        }
        const size_t written = job.batch.frames.size();
        job = Job();
        lock.lock();
        heldFrames_ -= written;
        writing_ = false;
        lock.unlock();
        changed_.notify_all();
    }
}

}  // namespace tuvrak
