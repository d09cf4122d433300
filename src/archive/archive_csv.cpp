#include "archive/archive_csv.h"

#include "archive/archive_texts.h"

#include <QDateTime>
#include <QIODevice>

namespace tuvrak {

namespace {
// A message may hold the separator, quotes or line ends: then it is quoted, quotes doubled.
QString field(const QString& text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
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

bool writeHeader(QIODevice& out, const QString& timeCaption)
{
    QString header = timeCaption + QLatin1Char(';');
    for (int channel = 0; channel < ChannelCount; ++channel)
        header += channelCaption(channel) + QLatin1Char(';');
    header += archivetexts::csvMessageCaption() + QLatin1Char(';') + archivetexts::csvStationsCaption()
        + QLatin1String(";\r\n");
    return out.write(header.toUtf8()) >= 0;
}

bool writeLines(QIODevice& out, const std::vector<ArchiveSample>& samples, const ValueText& texts)
{
    QString line;
    for (const ArchiveSample& sample : samples) {
        line = isoUtcText(sample.timeMs) + QLatin1Char(';');
        for (const auto& value : sample.values) {
            if (value)
                line += texts.fixed2(*value);
            line += QLatin1Char(';');
        }
        line += field(sample.message) + QLatin1Char(';') + sample.stations.join(QLatin1Char(' '))
            + QLatin1String(";\r\n");
        if (out.write(line.toUtf8()) < 0)
            return false;
    }
    return true;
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
