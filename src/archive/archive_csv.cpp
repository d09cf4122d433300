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

bool writeArchiveCsv(QIODevice& out, ArchiveReader& archive, TimeBase base, qint64 fromMs, qint64 toMs,
                     const QString& station, const ValueText& texts, int framesPerPage)
{
    if (!writeHeader(out, base == TimeBase::Reception ? archivetexts::csvTimeCaption() : archivetexts::csvClockCaption()))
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
