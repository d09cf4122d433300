/*
 * Streams CSV lines for a record table to a file descriptor, formatting them in chunks ahead of
 * the writes. writeNewRecords alternates fill, which formats records into pending_ up to
 * PendingBytes, with flush, which writes pending_ until the descriptor would block. On a
 * non-blocking pipe or socket, a write notifier calls writeNewRecords again once the reader
 * catches up. written_ counts the records already formatted, broken_ stops all writing for good,
 * and drained is emitted whenever nothing is left to write.
 */
#include "record_stream.h"

#include "output/csv_writer.h"
#include "telemetry/record_table.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tuvrak {

namespace {
// Lines formatted ahead of the reader; the rest wait as records.
constexpr qsizetype PendingBytes = 64 * 1024;

bool isPipeOrSocket(int fd)
{
    struct stat info { };
    return ::fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}
}  // namespace

RecordStream::RecordStream(int fd, const RecordTable& table, const ValueText& texts)
    : fd_(fd)
    , table_(table)
    , texts_(texts)
{
    // A terminal or a file is left as it is: the flag belongs to the open file, which a shell shares.
    if (!isPipeOrSocket(fd_))
        return;
    originalFlags_ = ::fcntl(fd_, F_GETFL);
    // If either fcntl call fails, no notifier is made and originalFlags_ stays -1, so writes stay
    // blocking and the destructor restores nothing.
    if (originalFlags_ == -1 || ::fcntl(fd_, F_SETFL, originalFlags_ | O_NONBLOCK) == -1) {
        originalFlags_ = -1;
        return;
    }
    writable_ = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
    writable_->setEnabled(false);
    connect(writable_, &QSocketNotifier::activated, this, &RecordStream::writeNewRecords);
}

RecordStream::~RecordStream()
{
    if (originalFlags_ != -1)
        ::fcntl(fd_, F_SETFL, originalFlags_);
}

void RecordStream::writeHeader()
{
    pending_ += csvHeader();
    flush();
}

void RecordStream::writeNewRecords()
{
    // Example: written_ at 500 with a table that now holds 20 records restarts at 0, so all 20
    // lines are written again.
    if (table_.recordCount() < written_)
        written_ = 0;
    do {
        fill();
        flush();
    } while (!broken_ && pending_.isEmpty() && written_ < table_.recordCount());
    if (isDrained())
        emit drained();
}

void RecordStream::fill()
{
    while (pending_.size() < PendingBytes && written_ < table_.recordCount()) {
        const qsizetype at = pending_.size();
        // Room for the longest line is made first, then the buffer is cut back to where
        // writeCsvLine ended: 100 bytes pending plus a 40-byte line leave 140.
        pending_.resize(at + CsvLineMaxBytes);
        const char* end = writeCsvLine(pending_.data() + at, table_.record(++written_), texts_);
        pending_.resize(end - pending_.constData());
    }
}

void RecordStream::flush()
{
    qsizetype done = 0;
    while (!broken_ && done < pending_.size()) {
        const ssize_t n = ::write(fd_, pending_.constData() + done, static_cast<size_t>(pending_.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            // A zero-byte write or any other error marks the stream broken and drops pending_, so
            // later calls write nothing.
            broken_ = true;
            pending_.clear();
            std::fputs("tuvrak-export: the record stream could not be written; the exports still follow\n", stderr);
        }
    }
    pending_.remove(0, done);
    if (writable_)
        writable_->setEnabled(!pending_.isEmpty());
}

bool RecordStream::isDrained() const
{
    return broken_ || (pending_.isEmpty() && written_ >= table_.recordCount());
}

int RecordStream::abandon()
{
    // Counts the formatted lines still pending plus the records not yet formatted; a broken stream
    // reports 0.
    const int lines = broken_ ? 0 : int(pending_.count('\n')) + table_.recordCount() - written_;
    broken_ = true;
    pending_.clear();
    if (writable_)
        writable_->setEnabled(false);
    return lines;
}

}  // namespace tuvrak
