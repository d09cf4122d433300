#include "archive/archive_csv.h"

#include "archive/archive_texts.h"
#include "telemetry/csv_format.h"
#include "telemetry/write_all.h"

#include <QDateTime>
#include <QIODevice>

#include <algorithm>

namespace tuvrak {

namespace {
// The stations separated by spaces, one whose name holds a space or a quote in quotes of its own;
// the whole is a field like the message.
QString stationsField(const QStringList& stations)
{
    QStringList names;
    for (const QString& name : stations) {
        const bool plain = std::none_of(name.begin(), name.end(), [](QChar c) { return c.isSpace() || c == QLatin1Char('"'); });
        names << (plain ? name : csv::quoted(name));
    }
    return csv::field(names.join(QLatin1Char(' ')));
}
}  // namespace

QString isoUtcText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

namespace {
// Frames read from the archive at a time.
constexpr qint64 SliceFrames = 20'000;
constexpr int SliceColumns = 1000;
// Lines go to the file in blocks of about this size.
constexpr qsizetype BlockBytes = 1 << 20;

bool writeHeader(QIODevice& out, const QString& timeCaption)
{
    QStringList captions{timeCaption};
    for (int channel = 0; channel < ChannelCount; ++channel)
        captions << channelCaption(channel);
    captions << archivetexts::csvMessageCaption() << archivetexts::csvStationsCaption();
    return writeAll(out, csv::line(captions));
}

bool writeLines(QIODevice& out, const std::vector<ArchiveSample>& samples, const ValueText& texts)
{
    QByteArray block;
    QString line;
    for (const ArchiveSample& sample : samples) {
        line = isoUtcText(sample.timeMs) + QLatin1Char(csv::Separator);
        csv::appendValues(line, sample.values, texts);
        line += csv::field(sample.message) + QLatin1Char(csv::Separator) + stationsField(sample.stations)
                + QLatin1Char(csv::Separator);
        csv::endLine(line);
        block += line.toUtf8();
        if (block.size() >= BlockBytes) {
            if (!writeAll(out, block))
                return false;
            block.clear();
        }
    }
    return writeAll(out, block);
}
}  // namespace

bool writeArchiveCsv(QIODevice& out, const std::vector<ArchiveSample>& samples, const ValueText& texts)
{
    return writeHeader(out, archivetexts::csvTimeCaption()) && writeLines(out, samples, texts);
}

bool writeArchiveCsv(QIODevice& out, ArchiveReader& archive, TimeBase base, qint64 fromMs, qint64 toMs,
                     const QString& station, const ValueText& texts)
{
    if (!writeHeader(out, base == TimeBase::Reception ? archivetexts::csvTimeCaption() : archivetexts::csvClockCaption()))
        return false;
    // Every layout carries the voltage, so its columns count every frame: slices of about
    // SliceFrames are cut at column edges.
    const std::vector<TimeColumn> columns = archive.columns(VoltageChannel, base, fromMs, toMs, SliceColumns, station);
    const auto edge = [&](size_t column) {
        return fromMs + static_cast<qint64>(double(toMs - fromMs) * double(column) / double(columns.size()));
    };
    qint64 sliceFrames = 0;
    size_t sliceStart = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        sliceFrames += columns[c].frames;
        if (sliceFrames < SliceFrames && c + 1 < columns.size())
            continue;
        if (sliceFrames > 0 && !writeLines(out, archive.samples(base, edge(sliceStart), edge(c + 1), station), texts))
            return false;
        sliceFrames = 0;
        sliceStart = c + 1;
    }
    return true;
}

}  // namespace tuvrak
