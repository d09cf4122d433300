/*
 * Streams the archive CSV to a connection through a byte buffer shared with a detached writer
 * thread. setWake starts the thread, which opens its own reader and writes through Pipe. read
 * empties the buffer on the connection's side and signals drained. When the buffer is empty, read
 * marks that the connection waits, so the next write or the finish calls wake. The destructor only
 * cancels the stream. The thread keeps Shared alive through its own shared_ptr copy.
 */
#include "server/csv_stream.h"

#include "archive/archive_csv.h"

#include <QIODevice>
#include <QLocale>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace tuvrak {

struct CsvStream::Shared {
    std::mutex mutex;
    std::condition_variable drained;
    QByteArray buffer;
    bool finished = false;
    bool cancelled = false;
    bool wanted = false;  // the connection waits for bytes
    // Cleared by the destructor under the lock, so a writer that finishes after the stream is gone
    // calls nothing.
    std::function<void()> wake;

    // Called without the lock: a wake may end the request and with it the stream.
    void wakeIfWanted(std::unique_lock<std::mutex>& lock)
    {
        // Taking and clearing wanted together gives one wake per empty read, however many writes
        // follow it.
        const bool wakeNow = std::exchange(wanted, false);
        // The function is copied while still locked, so the destructor clearing wake cannot change
        // it mid-call.
        const std::function<void()> call = wakeNow ? wake : nullptr;
        lock.unlock();
        if (call)
            call();
    }
};

// The writer's end: a write waits while the buffer is full and fails once the stream is gone.
class CsvStream::Pipe : public QIODevice {
public:
    explicit Pipe(Shared& shared)
        : shared_(shared)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        std::unique_lock lock(shared_.mutex);
        // A buffer just under the limit still takes a whole write, so it can pass BufferBytes by
        // up to one write's size.
        shared_.drained.wait(lock, [this] { return shared_.buffer.size() < BufferBytes || shared_.cancelled; });
        // After cancellation the write fails with -1 instead of filling a buffer no one reads.
        if (shared_.cancelled)
            return -1;
        shared_.buffer.append(data, size);
        shared_.wakeIfWanted(lock);
        return size;
    }

private:
    Shared& shared_;
};

CsvStream::CsvStream(QString location, TimeBase base, qint64 fromMs, qint64 toMs, QString station)
    : location_(std::move(location))
    , base_(base)
    , fromMs_(fromMs)
    , toMs_(toMs)
    , station_(std::move(station))
    , shared_(std::make_shared<Shared>())
{
}

CsvStream::~CsvStream()
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->cancelled = true;
        shared_->wake = nullptr;
    }
    shared_->drained.notify_all();
}

void CsvStream::setWake(std::function<void()> wake)
{
    shared_->wake = std::move(wake);
    std::thread([shared = shared_, location = location_, base = base_, from = fromMs_, to = toMs_, station = station_] {
        QString error;
        // When the archive cannot be opened, nothing is written and the stream finishes empty.
        if (auto reader = ArchiveReader::open(location, &error)) {
            Pipe pipe(*shared);
            // The numbers as the exporter writes them in a C locale: "." before the decimals.
            writeArchiveCsv(pipe, *reader, base, from, to, station, ValueText(QLocale::c()));
        }
        std::unique_lock lock(shared->mutex);
        // Set after any outcome, including a failed open or a cancelled write, so read returns -1
        // once the buffer is drained.
        shared->finished = true;
        shared->wakeIfWanted(lock);
    }).detach();
}

qint64 CsvStream::read(char* out, size_t max)
{
    std::unique_lock lock(shared_->mutex);
    if (shared_->buffer.isEmpty()) {
        if (shared_->finished)
            return -1;
        shared_->wanted = true;
        // 0 means no bytes yet. The connection waits for wake rather than polling.
        return 0;
    }
    const qsizetype count = std::min<qsizetype>(qsizetype(max), shared_->buffer.size());
    std::memcpy(out, shared_->buffer.constData(), size_t(count));
    shared_->buffer.remove(0, count);
    lock.unlock();
    // The writer is notified after unlocking, so it wakes to a free mutex.
    shared_->drained.notify_all();
    return count;
}

}  // namespace tuvrak
