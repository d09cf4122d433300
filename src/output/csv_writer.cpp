#include "output/csv_writer.h"

#include "telemetry/channels.h"
#include "telemetry/record_table.h"
#include "telemetry/value_text.h"

#include <QIODevice>

namespace {
// Lines are gathered and handed to the device in blocks of about this size.
constexpr qsizetype BlockBytes = 64 * 1024;

bool writeBlock(QIODevice& out, QByteArray& block)
{
    const bool ok = out.write(block) == block.size();
    block.clear();
    return ok;
}
}  // namespace

bool writeCsv(QIODevice& out, const RecordTable& table, const ValueText& texts)
{
    QByteArray block;
    block.reserve(BlockBytes + 256);
    for (int channel = 0; channel < ChannelCount; ++channel)
        block.append(channelCaption(channel).toUtf8()).append(';');
    block.append("\r\n");
    for (int n = 1; n <= table.RecordCount(); ++n) {
        for (const double value : table.record(n).ChannelValue) {
            texts.appendFixed2(block, value);
            block.append(';');
        }
        block.append("\r\n");
        if (block.size() >= BlockBytes && !writeBlock(out, block))
            return false;
    }
    return writeBlock(out, block);
}
