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
        const bool plain =
            std::none_of(name.begin(), name.end(), [](QChar c) { return c.isSpace() || c == QLatin1Char('"'); });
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
                     const QString& station, const ValueText& texts, int framesPerPage)
{
    if (!writeHeader(out,
                     base == TimeBase::Reception ? archivetexts::csvTimeCaption() : archivetexts::csvClockCaption()))
        return false;
    SamplePosition after;
    for (;;) {
        const std::vector<ArchiveSample> page = archive.samplePage(base, fromMs, toMs, station, after, framesPerPage);
        if (page.empty())
            return true;
        if (!writeLines(out, page, texts))
            return false;
    }
}

}  // namespace tuvrak
