#include "output/csv_writer.h"

#include "output/write_all.h"
#include "telemetry/record_table.h"

#include <QIODevice>

namespace tuvrak {

namespace {
// Lines are gathered and handed to the device in blocks of about this size.
constexpr qsizetype BlockBytes = 256 * 1024;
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
    for (const double value : record.channelValue) {
        out = texts.writeFixed2(out, value);
        *out++ = ';';
    }
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

bool writeCsv(QIODevice& out, const RecordTable& table, const ValueText& texts)
{
    if (!writeAll(out, csvHeader()))
        return false;

    QByteArray block(BlockBytes + CsvLineMaxBytes, Qt::Uninitialized);
    char* const start = block.data();
    char* end = start;
    for (int n = 1; n <= table.recordCount(); ++n) {
        end = writeCsvLine(end, table.record(n), texts);
        if (end - start >= BlockBytes) {
            if (!writeAll(out, QByteArrayView(start, end - start)))
                return false;
            end = start;
        }
    }
    return end == start || writeAll(out, QByteArrayView(start, end - start));
}

}  // namespace tuvrak
