#include "output/csv_writer.h"

#include "telemetry/write_all.h"
#include "telemetry/record_table.h"

#include <QIODevice>

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

namespace tuvrak {

namespace {
// Records per block of lines. The blocks are formatted on other threads, several at a time, while
// this thread writes the finished ones in order: formatting is most of the work, and the cores share it.
constexpr int BlockRecords = 32768;
// Room a block starts with, enough for the usual lines; a block of longer ones grows.
constexpr size_t TypicalLineBytes = 40;

int blocksFormattedAtOnce()
{
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 2, 8);
}

// Writes the lines of records first to last (counting from 1) into text and returns their length.
// text keeps its room from block to block.
qsizetype formatBlock(std::vector<char>& text, const RecordTable& table, int first, int last, const ValueText& texts)
{
    if (text.empty())
        text.resize(BlockRecords * TypicalLineBytes);
    qsizetype length = 0;
    for (int n = first; n <= last; ++n) {
        if (static_cast<qsizetype>(text.size()) - length < CsvLineMaxBytes)
            text.resize(2 * text.size());
        length = writeCsvLine(text.data() + length, table.record(n), texts) - text.data();
    }
    return length;
}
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

    const int blocks = (table.recordCount() + BlockRecords - 1) / BlockRecords;
    const int atOnce = blocksFormattedAtOnce();
    // Block b is formatted into text b % places; one place more than the blocks being formatted
    // holds the block being written.
    const int places = atOnce + 1;
    std::vector<std::vector<char>> text(static_cast<size_t>(places));
    // After text: a failed write waits for these before the texts go.
    std::vector<std::future<qsizetype>> formatted(static_cast<size_t>(places));
    const auto startFormatting = [&](int block) {
        const int first = block * BlockRecords + 1;
        const int last = std::min(table.recordCount(), first + BlockRecords - 1);
        std::vector<char>& into = text[block % places];
        // Where no thread can be started, the block is formatted when it is asked for.
        formatted[block % places] =
            std::async(std::launch::async | std::launch::deferred,
                       [&into, &table, &texts, first, last] { return formatBlock(into, table, first, last, texts); });
    };
    for (int block = 0; block < std::min(blocks, atOnce); ++block)
        startFormatting(block);
    for (int block = 0; block < blocks; ++block) {
        const qsizetype length = formatted[block % places].get();
        if (block + atOnce < blocks)
            startFormatting(block + atOnce);
        if (!writeAll(out, QByteArrayView(text[block % places].data(), length)))
            return false;
    }
    return true;
}

}  // namespace tuvrak
