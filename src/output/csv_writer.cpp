#include "output/csv_writer.h"

#include "telemetry/csv_format.h"
#include "telemetry/record_table.h"
#include "telemetry/write_all.h"

#include <QFuture>
#include <QIODevice>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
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
    return std::clamp(QThread::idealThreadCount(), 2, 8);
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
    QStringList captions;
    for (int channel = 0; channel < ChannelCount; ++channel)
        captions << channelCaption(channel);
    return csv::line(captions);
}

char* writeCsvLine(char* out, const TelemetryRecord& record, const ValueText& texts)
{
    return csv::writeValuesLine(out, record.channelValue, texts);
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
    std::vector<QFuture<qsizetype>> formatted(static_cast<size_t>(places));
    // A failed write waits for the blocks still being formatted before their texts go.
    const auto waitForAll = [&] {
        for (QFuture<qsizetype>& block : formatted)
            block.waitForFinished();
    };
    const auto startFormatting = [&](int block) {
        const int first = block * BlockRecords + 1;
        const int last = std::min(table.recordCount(), first + BlockRecords - 1);
        std::vector<char>& into = text[block % places];
        formatted[block % places] = QtConcurrent::run(
            [&into, &table, &texts, first, last] { return formatBlock(into, table, first, last, texts); });
    };
    for (int block = 0; block < std::min(blocks, atOnce); ++block)
        startFormatting(block);
    for (int block = 0; block < blocks; ++block) {
        const qsizetype length = formatted[block % places].result();
        if (block + atOnce < blocks)
            startFormatting(block + atOnce);
        if (!writeAll(out, QByteArrayView(text[block % places].data(), length))) {
            waitForAll();
            return false;
        }
    }
    return true;
}

}  // namespace tuvrak
