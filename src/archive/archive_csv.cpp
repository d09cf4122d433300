#include "archive/archive_csv.h"

#include "archive/archive_texts.h"
#include "telemetry/write_all.h"

#include <QDateTime>
#include <QIODevice>

#include <algorithm>

namespace tuvrak {

namespace {
QString quoted(QString text)
{
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A message may hold the separator, quotes or line ends: then it is quoted, quotes doubled.
QString field(const QString& text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    return quoted(text);
}

// The stations separated by spaces, one whose name holds a space or a quote in quotes of its own;
// the whole is a field like the message.
QString stationsField(const QStringList& stations)
{
    QStringList names;
    for (const QString& name : stations) {
        const bool plain = std::none_of(name.begin(), name.end(), [](QChar c) { return c.isSpace() || c == QLatin1Char('"'); });
        names << (plain ? name : quoted(name));
    }
    return field(names.join(QLatin1Char(' ')));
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
    QString header = timeCaption + QLatin1Char(';');
    for (int channel = 0; channel < ChannelCount; ++channel)
        header += channelCaption(channel) + QLatin1Char(';');
    header += archivetexts::csvMessageCaption() + QLatin1Char(';') + archivetexts::csvStationsCaption()
        + QLatin1String(";\r\n");
    return writeAll(out, header.toUtf8());
}

bool writeLines(QIODevice& out, const std::vector<ArchiveSample>& samples, const ValueText& texts)
{
    QByteArray block;
    QString line;
    for (const ArchiveSample& sample : samples) {
        line = isoUtcText(sample.timeMs) + QLatin1Char(';');
        for (const auto& value : sample.values) {
            if (value)
                line += texts.fixed2(*value);
            line += QLatin1Char(';');
        }
        line += field(sample.message) + QLatin1Char(';') + stationsField(sample.stations) + QLatin1String(";\r\n");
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
