#include "output/csv_writer.h"

#include "output/write_all.h"
#include "telemetry/channels.h"
#include "telemetry/record_table.h"
#include "telemetry/value_text.h"

#include <QIODevice>

namespace tuvrak {

namespace {
// Lines are gathered and handed to the device in blocks of about this size.
constexpr qsizetype BlockBytes = 256 * 1024;
constexpr qsizetype LineMaxBytes = ChannelCount * (ValueText::Fixed2MaxBytes + 1) + 2;
}  // namespace

bool writeCsv(QIODevice& out, const RecordTable& table, const ValueText& texts)
{
    QByteArray header;
    for (int channel = 0; channel < ChannelCount; ++channel)
        header.append(channelCaption(channel).toUtf8()).append(';');
    header.append("\r\n");
    if (!writeAll(out, header))
        return false;

    QByteArray block(BlockBytes + LineMaxBytes, Qt::Uninitialized);
    char* const start = block.data();
    char* end = start;
    for (int n = 1; n <= table.recordCount(); ++n) {
        for (const double value : table.record(n).channelValue) {
            end = texts.writeFixed2(end, value);
            *end++ = ';';
        }
        *end++ = '\r';
        *end++ = '\n';
        if (end - start >= BlockBytes) {
            if (!writeAll(out, QByteArrayView(start, end - start)))
                return false;
            end = start;
        }
    }
    return end == start || writeAll(out, QByteArrayView(start, end - start));
}

}  // namespace tuvrak
