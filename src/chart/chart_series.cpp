#include "chart/chart_series.h"

#include "telemetry/record_table.h"

#include <QByteArrayView>

#include <algorithm>
#include <span>

namespace tuvrak {

namespace {
constexpr qsizetype LabelStart = 12;  // the 13th character, counting the stamp's leading character 9
constexpr qsizetype LabelLength = 5;

// Only spaces are trimmed: the character 9 that opens every stamp stays and counts.
QByteArrayView labelBytes(QByteArrayView stamp)
{
    qsizetype begin = 0;
    qsizetype end = stamp.size();
    while (begin < end && stamp[begin] == ' ')
        ++begin;
    while (end > begin && stamp[end - 1] == ' ')
        --end;
    const qsizetype start = begin + LabelStart;
    if (start >= end)
        return {};
    return stamp.sliced(start, qMin(LabelLength, end - start));
}

// Labels are at most 5 bytes: a plain loop beats a library compare call.
bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}
}  // namespace

ChartSeries buildChannelSeries(const RecordTable& table, int channel)
{
    ChartSeries series;
    const auto count = static_cast<size_t>(table.recordCount());
    series.values.reserve(count);
    series.records.reserve(count);
    extendChannelSeries(series, table, channel, 1);
    return series;
}

void extendChannelSeries(ChartSeries& series, const RecordTable& table, int channel, int fromRecord)
{
    const int count = table.recordCount();
    // Records of one stamp, and stamps of one minute, follow each other: a label is stored only
    // where it differs from the row before.
    StampId previousStamp = 0;
    QByteArrayView previousBytes;
    if (!series.records.empty()) {
        const int last = series.records.back();
        previousStamp = table.record(last).stamp;
        previousBytes = labelBytes(table.stampBytes(last));
    }
    const auto channelIndex = static_cast<size_t>(channel);
    int n = fromRecord;
    while (n <= count) {
        // Chunk by chunk: the pass is bound by reading the records, so nothing else per record.
        const std::span<const TelemetryRecord> chunk = table.recordsFrom(n);
        const size_t end = std::min(chunk.size(), static_cast<size_t>(count - n + 1));
        for (size_t i = 0; i < end; ++i, ++n) {
            const TelemetryRecord& record = chunk[i];
            const double value = record.channelValue[channelIndex];
            if (value == 0)
                continue;
            series.values.push_back(value);
            series.records.push_back(n);
            if (record.stamp == previousStamp && !series.labels.isEmpty()) {
                series.labels.appendRepeat();
                continue;
            }
            const QByteArrayView bytes = labelBytes(table.stampBytesOf(record.stamp));
            if (!series.labels.isEmpty() && sameBytes(bytes, previousBytes))
                series.labels.appendRepeat();
            else
                series.labels.appendNew(bytes);
            previousStamp = record.stamp;
            previousBytes = bytes;
        }
    }
}

}  // namespace tuvrak
