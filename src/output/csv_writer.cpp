#include "output/csv_writer.h"

#include "output/write_all.h"
#include "telemetry/record_table.h"

#include <QIODevice>

#include <future>

namespace tuvrak {

namespace {
// Lines are gathered and handed to the device in blocks of about this size.
constexpr qsizetype BlockBytes = 4 * 1024 * 1024;
constexpr qsizetype BlockRoom = BlockBytes + CsvLineMaxBytes;

// Writes finished blocks on a second thread while the next one is formatted, so the time of writing
// hides behind the formatting. One write runs at a time, in order: one thread uses the device at a time.
class BlockWriter {
public:
    explicit BlockWriter(QIODevice& out)
        : out_(out)
    {
    }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;
    ~BlockWriter() { finish(); }

    // Starts writing bytes once the write before has ended; false, and nothing started, when that
    // one failed. bytes must stay untouched until the next write or finish.
    bool write(QByteArrayView bytes)
    {
        if (!finish())
            return false;
        // Where no thread can be started, the write runs at the next finish instead.
        pending_ = std::async(std::launch::async | std::launch::deferred,
                              [&out = out_, bytes] { return writeAll(out, bytes); });
        return true;
    }

    // Waits for the write in progress; false when it failed.
    bool finish() { return !pending_.valid() || pending_.get(); }

private:
    QIODevice& out_;
    std::future<bool> pending_;
};
}  // namespace

QByteArray csvHeader()
{
    QByteArray header;
    for (int channel = 0; channel < ChannelCount; ++channel)
        header.append(channelCaption(channel).toUtf8()).append(';');
    return header.append("\r\n");
}

char* writeCsvLine(char* out, const TelemetryRecord& record, const ValueText& texts)
{
    out = texts.writeFixed2Fields(out, record.channelValue, ';');
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

bool writeCsv(QIODevice& out, const RecordTable& table, const ValueText& texts)
{
    if (!writeAll(out, csvHeader()))
        return false;

    // Two blocks: one is formatted while the other is written.
    QByteArray blocks(2 * BlockRoom, Qt::Uninitialized);
    BlockWriter writer(out);  // declared after the blocks, so it has finished before they go
    char* start = blocks.data();
    char* end = start;
    for (int n = 1; n <= table.recordCount(); ++n) {
        end = writeCsvLine(end, table.record(n), texts);
        if (end - start >= BlockBytes) {
            if (!writer.write(QByteArrayView(start, end - start)))
                return false;
            start = start == blocks.data() ? start + BlockRoom : blocks.data();
            end = start;
        }
    }
    // Nothing is left to overlap the last block with.
    return writer.finish() && (end == start || writeAll(out, QByteArrayView(start, end - start)));
}

}  // namespace tuvrak
