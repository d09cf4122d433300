/*
 * Turns archive samples into the history's CSV text and streams it to a device. writeHistoryCsv
 * writes the header first. It then asks the archive for the voltage columns of the range, only to
 * learn how many frames fall in each. It groups neighbouring columns into slices, reads each
 * slice's samples at once and writes them as lines made by historyCsvLine. The first refused write
 * ends the export.
 */
#include "window/history_csv.h"

#include "output/write_all.h"
#include "telemetry/value_text.h"

#include <QDateTime>
#include <QIODevice>
#include <QTimeZone>

namespace tuvrak {

namespace {
// Frames read from the archive at a time: memory stays small for any range.
constexpr qint64 SliceFrames = 20'000;
// The grain of the slicing: slice edges fall on the edges of these equal parts of the range, so a
// slice can hold up to one column's frames more than SliceFrames.
constexpr int SliceColumns = 1000;

// ISO 8601 in UTC, with or without milliseconds: "2015-08-19T09:20:00.123Z".
QString isoUtc(qint64 ms, bool milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())
        .toString(milliseconds ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'") : QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

// A field with ";", a quote or a line end in quotes, its quotes doubled.
QString csvField(const QString& text)
{
    // Plain text is returned as it is; only a field with one of these characters gets quoted.
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\r'))
        && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
}  // namespace

QByteArray historyCsvHeader()
{
    QString header = QStringLiteral("time (UTC)");
    for (int channel = 0; channel < ChannelCount; ++channel)
        header += QLatin1Char(';') + channelCaption(channel).trimmed();
    return (header + QStringLiteral(";message;stations\r\n")).toUtf8();
}

QByteArray historyCsvLine(const ArchiveSample& sample, const ValueText& texts)
{
    QString line = isoUtc(sample.timeMs, true);
    for (int channel = 0; channel < ChannelCount; ++channel) {
        line += QLatin1Char(';');
        const std::optional<double>& value = sample.values[static_cast<size_t>(channel)];
        // The ';' is already added above, so a missing value leaves an empty field and the later
        // columns stay in place.
        if (!value)
            continue;
        // The time channel holds whole seconds, so it is truncated, scaled to ms and written
        // without milliseconds: a value of 1000.7 becomes 1000000 ms.
        if (channel == TimeChannel)
            line += isoUtc(static_cast<qint64>(*value) * 1000, false);
        else if (channel == CounterChannel)
            line += texts.whole(*value);
        else
            line += texts.fixed2(*value);
    }
    // The message goes through csvField; the stations are joined by ',' into the last field.
    line += QLatin1Char(';') + csvField(sample.message) + QLatin1Char(';') + sample.stations.join(QLatin1Char(','));
    return (line + QStringLiteral("\r\n")).toUtf8();
}

bool writeHistoryCsv(QIODevice& out, ArchiveReader& archive, const HistoryScope& scope, TimeRange range,
                     const ValueText& texts)
{
    if (!writeAll(out, historyCsvHeader()))
        return false;
    // Every layout carries the voltage, so its columns count every frame: slices of about
    // SliceFrames are cut at column edges.
    const std::vector<ArchiveColumn> columns =
        archive.columns(VoltageChannel, scope.base, range.fromMs, range.toMs, SliceColumns, scope.station);
    // Column c of n starts c/n of the way through the range's span: with a span of 10000 ms and
    // 1000 columns, column 250 starts 2500 ms after fromMs, and edge(n) lies at the full span.
    const auto edge = [&](size_t column) {
        return range.fromMs + static_cast<qint64>(double(range.span()) * double(column) / double(columns.size()));
    };
    qint64 sliceFrames = 0;
    size_t sliceStart = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        sliceFrames += columns[c].frames;
        // The last column always closes a slice, so no frames are left out. With columns of 8000
        // frames, the count goes 8000, 16000, 24000, and the slice is written at the third column.
        if (sliceFrames < SliceFrames && c + 1 < columns.size())
            continue;
        QByteArray text;
        for (const ArchiveSample& sample : archive.samples(scope.base, edge(sliceStart), edge(c + 1), scope.station))
            text += historyCsvLine(sample, texts);
        // A slice is written in one call; lines from earlier slices stay written when a later one
        // fails.
        if (!writeAll(out, text))
            return false;
        sliceFrames = 0;
        sliceStart = c + 1;
    }
    return true;
}

}  // namespace tuvrak
