/*
 * Answers the dashboard's read requests. answerRead checks the path and method, reads the from,
 * to, station and base parameters every read shares, gets this thread's ArchiveReader, and hands
 * both to stations, passes, frames, latest or columns, each of which builds one compact JSON
 * answer. Frames asked for as CSV are streamed by a CsvStream opened on the location instead.
 * Times come in as whole milliseconds or ISO UTC text and go out as ISO text. A page of frames is
 * bounded in two steps: column counts find roughly where limit frames end, then the samples read
 * up to there are cut back to whole milliseconds, and "next" tells where the following page
 * starts.
 */
#include "server/read_api.h"

#include "archive/archive_csv.h"
#include "archive/archive_reader.h"
#include "server/csv_stream.h"
#include "server/server_texts.h"
#include "server/sids_submission.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace tuvrak {

namespace {
// The to of a range that names none; frames and columns clip it to the archive's extent before
// reading.
constexpr qint64 Forever = std::numeric_limits<qint64>::max() / 2;
// The page size when limit is absent; countParameter refuses any limit above MostFrames with a
// 400.
constexpr int DefaultFrameLimit = 1000;
constexpr int MostFrames = 10000;
// The largest columns value taken by /api/columns, whose default is 1000.
constexpr int MostColumns = 4000;
// Columns counted to find where a page of frames ends.
constexpr int PageColumns = 1000;

// A reader per answering thread: a reader belongs to the thread that opened it.
ArchiveReader* readerFor(const QString& location, QString* error)
{
    // Opened on the first read a thread answers and kept for as long as the thread lives. If
    // opening fails the pointer stays empty, so the next request on this thread tries again and
    // error is set again.
    thread_local std::unique_ptr<ArchiveReader> reader;
    if (!reader)
        reader = ArchiveReader::open(location, error);
    return reader.get();
}

// Only an array stays an array; any other value is written as an object, which for a non-object is
// the empty object. The body always ends in one newline.
HttpAnswer json(const QJsonValue& value)
{
    HttpAnswer answer;
    answer.contentType = "application/json";
    answer.body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                  : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    answer.body += '\n';
    return answer;
}

// An absent value becomes JSON null, so every key is present in every object.
QJsonValue number(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

// One frame as /api/frames lists it: a reception with no time gets a null time, the bytes are
// lowercase hex, and each channel gets a key v0, v1 and so on, null where the frame has no value.
QJsonObject sampleObject(const ArchiveSample& sample)
{
    QJsonArray receptions;
    for (const ArchiveReception& reception : sample.receptions) {
        receptions.append(QJsonObject{
            {QStringLiteral("station"), reception.station},
            {QStringLiteral("time"), reception.timeMs ? QJsonValue(isoUtcText(*reception.timeMs)) : QJsonValue()}});
    }
    QJsonObject object{{QStringLiteral("time"), isoUtcText(sample.timeMs)},
                       {QStringLiteral("message"), sample.message},
                       {QStringLiteral("stations"), QJsonArray::fromStringList(sample.stations)},
                       {QStringLiteral("length"), sample.layout},
                       {QStringLiteral("hex"), QString::fromLatin1(sample.bytes.toHex())},
                       {QStringLiteral("receptions"), receptions}};
    for (int channel = 0; channel < ChannelCount; ++channel)
        object.insert(QStringLiteral("v%1").arg(channel), number(sample.values[size_t(channel)]));
    return object;
}

// The parameters every read takes; a bad one is named in reason.
struct Range {
    qint64 fromMs = 0;
    qint64 toMs = Forever;
    QString station;
    // Reception unless base=clock; rangeOf refuses any other text.
    TimeBase base = TimeBase::Reception;
};

// Absent or empty gives otherwise. A whole number is taken as milliseconds since 1970 before any
// ISO reading is tried, so "5000" means five seconds after 1970. Anything else that isoUtcMs
// cannot read sets reason and gives nullopt.
std::optional<qint64> timeParameter(const FormFields& fields, const char* name, qint64 otherwise, QString* reason)
{
    const auto text = fields.value(name);
    if (!text || text->isEmpty())
        return otherwise;
    bool whole = false;
    if (const qint64 ms = text->toLongLong(&whole); whole)
        return ms;
    if (const auto ms = isoUtcMs(*text))
        return *ms;
    *reason = servertexts::badParameter(name, *text);
    return std::nullopt;
}

// Absent or empty gives otherwise; a value must parse as an int from 1 to most, so 0, negatives
// and text are all refused with the parameter named.
std::optional<int> countParameter(const FormFields& fields, const char* name, int otherwise, int most, QString* reason)
{
    const auto text = fields.value(name);
    if (!text || text->isEmpty())
        return otherwise;
    bool ok = false;
    const int count = text->toInt(&ok);
    if (!ok || count < 1 || count > most) {
        *reason = servertexts::badParameter(name, *text);
        return std::nullopt;
    }
    return count;
}

// Both times are read before either is checked, so when both are bad the reason names to, whose
// reading wrote it last. A to equal to from is taken and gives an empty range.
std::optional<Range> rangeOf(const FormFields& fields, QString* reason)
{
    Range range;
    const auto from = timeParameter(fields, "from", 0, reason);
    const auto to = timeParameter(fields, "to", Forever, reason);
    if (!from || !to)
        return std::nullopt;
    range.fromMs = *from;
    range.toMs = *to;
    if (range.toMs < range.fromMs) {
        *reason = servertexts::badParameter("to", *fields.value("to"));
        return std::nullopt;
    }
    // An absent station leaves an empty name, which is what every reader call below then receives.
    range.station = QString::fromUtf8(fields.value("station").value_or(QByteArray()));
    const QByteArray base = fields.value("base").value_or("reception");
    if (base == "clock") {
        range.base = TimeBase::SatelliteClock;
    } else if (base != "reception") {
        *reason = servertexts::badParameter("base", base);
        return std::nullopt;
    }
    return range;
}

// One object per station the reader summarises; first and last are null for a station without
// times.
HttpAnswer stations(ArchiveReader& reader)
{
    QJsonArray list;
    for (const ArchiveStation& station : reader.stationSummaries()) {
        const auto time = [](const std::optional<qint64>& ms) {
            return ms ? QJsonValue(isoUtcText(*ms)) : QJsonValue();
        };
        list.append(QJsonObject{{QStringLiteral("name"), station.name},
                                {QStringLiteral("latitude"), number(station.latitude)},
                                {QStringLiteral("longitude"), number(station.longitude)},
                                {QStringLiteral("first"), time(station.firstMs)},
                                {QStringLiteral("last"), time(station.lastMs)},
                                {QStringLiteral("passes"), station.passes},
                                {QStringLiteral("frames"), station.frames},
                                {QStringLiteral("heardOnlyHere"), station.heardOnlyHere},
                                {QStringLiteral("strayBytes"), station.strayBytes}});
    }
    return json(list);
}

HttpAnswer passes(ArchiveReader& reader, const Range& range)
{
    QJsonArray list;
    for (const ArchivePass& pass : reader.passes(range.station)) {
        // A pass with a negative start has no known times and is always listed. Any other pass is
        // dropped only when it lies wholly outside the range: for a range from 100 to 200, a pass
        // from 50 to 120 is kept and one from 200 to 300 is dropped, since to is exclusive.
        if (pass.startMs >= 0 && (pass.endMs < range.fromMs || pass.startMs >= range.toMs))
            continue;
        QJsonObject object{
            {QStringLiteral("id"), pass.id},
            {QStringLiteral("station"), pass.station},
            {QStringLiteral("start"), pass.startMs >= 0 ? QJsonValue(isoUtcText(pass.startMs)) : QJsonValue()},
            {QStringLiteral("end"), pass.startMs >= 0 ? QJsonValue(isoUtcText(pass.endMs)) : QJsonValue()},
            {QStringLiteral("frames"), pass.frames},
            {QStringLiteral("shared"), pass.shared},
            {QStringLiteral("longestSilenceMs"), pass.longestSilenceMs}};
        // Keys min0, max0, min1, max1 and so on, null where the pass has no value for that
        // channel.
        for (int channel = 0; channel < ChannelCount; ++channel) {
            object.insert(QStringLiteral("min%1").arg(channel), number(pass.min[size_t(channel)]));
            object.insert(QStringLiteral("max%1").arg(channel), number(pass.max[size_t(channel)]));
        }
        list.append(object);
    }
    return json(list);
}

// A page of at most limit frames from the range's start; "next" is where the following page begins.
HttpAnswer frames(ArchiveReader& reader, const Range& range, int limit)
{
    const auto extent = reader.timeExtent(range.base, range.station);
    QJsonArray list;
    QJsonValue next;
    // Without an extent, or when the range misses it, the page is empty and next is null.
    if (extent && extent->second >= range.fromMs && extent->first < range.toMs) {
        const qint64 from = std::max(range.fromMs, extent->first);
        // The extent's second time is the last one held, so one is added to make it an exclusive
        // end.
        const qint64 to = std::min(range.toMs, extent->second + 1);
        // Every layout carries the voltage: its columns count the frames, so a page is read whole and no more.
        const auto columns = reader.columns(VoltageChannel, range.base, from, to, PageColumns, range.station);
        qint64 end = to;
        qint64 counted = 0;
        // The columns split from..to into equal spans, so once the running count passes limit at
        // column c the page ends where that column ends. With from 0, to 1000, 1000 columns and
        // the count passing limit at c = 9, end is 0 + 1000 * 10 / 1000 = 10.
        for (size_t c = 0; c < columns.size(); ++c) {
            counted += columns[c].frames;
            if (counted > limit) {
                end = from + qint64(double(to - from) * double(c + 1) / double(columns.size()));
                break;
            }
        }
        std::vector<ArchiveSample> samples = reader.samples(range.base, from, end, range.station);
        // Ending at a column's edge can give more than limit frames; the page is then cut at limit
        // and moved back while the last kept frame shares the first dropped frame's millisecond.
        // With limit 3 and times 5, 6, 7, 7, 8, samples[3] is 7, keep falls from 3 to 2, the page
        // sends 5 and 6, and next is 7. If every kept frame shares that millisecond, keep reaches
        // 0 and the page is cut at limit.
        if (qsizetype(samples.size()) > limit) {
            // A page never cuts through one millisecond's frames, unless it is all one millisecond.
            size_t keep = size_t(limit);
            while (keep > 0 && samples[keep - 1].timeMs == samples[size_t(limit)].timeMs)
                --keep;
            keep = keep > 0 ? keep : size_t(limit);
            // From is inclusive, so the following page starts with the first frame this one left
            // out.
            next = isoUtcText(samples[keep].timeMs);
            samples.resize(keep);
        } else if (end < to) {
            next = isoUtcText(end);
        }
        for (const ArchiveSample& sample : samples)
            list.append(sampleObject(sample));
    }
    return json(QJsonObject{{QStringLiteral("frames"), list}, {QStringLiteral("next"), next}});
}

// Always by reception time, whatever base asks, and limited only by station: the frames of the
// last millisecond held are read and the last of them is sent. An empty object when there is none.
HttpAnswer latest(ArchiveReader& reader, const Range& range)
{
    const auto extent = reader.timeExtent(TimeBase::Reception, range.station);
    if (!extent)
        return json(QJsonObject{});
    const auto samples = reader.samples(TimeBase::Reception, extent->second, extent->second + 1, range.station);
    return json(samples.empty() ? QJsonObject{} : sampleObject(samples.back()));
}

HttpAnswer columns(ArchiveReader& reader, const Range& range, const FormFields& fields)
{
    QString reason;
    // Channels are numbered as the frames' values: v0 (the satellite's clock) to v3.
    const QByteArray channelText = fields.value("channel").value_or(QByteArray::number(VoltageChannel));
    bool channelOk = false;
    const int channel = channelText.toInt(&channelOk);
    if (!channelOk || channel < 0 || channel >= ChannelCount)
        return HttpAnswer::text(400, servertexts::badParameter("channel", channelText));
    const auto count = countParameter(fields, "columns", 1000, MostColumns, &reason);
    if (!count)
        return HttpAnswer::text(400, reason);
    qint64 from = range.fromMs;
    qint64 to = range.toMs;
    const auto extent = reader.timeExtent(range.base, range.station);
    if (!extent)
        return json(QJsonArray{});
    // The range is clipped to the times held; if nothing is left, from is not below to and the
    // array stays empty.
    from = std::max(from, extent->first);
    to = std::min(to, extent->second + 1);
    QJsonArray list;
    if (from < to) {
        for (const TimeColumn& column : reader.columns(channel, range.base, from, to, *count, range.station)) {
            // Columns without frames are left out, so the array can hold fewer entries than count.
            if (column.frames == 0)
                continue;
            list.append(QJsonObject{{QStringLiteral("first"), isoUtcText(column.firstMs)},
                                    {QStringLiteral("last"), isoUtcText(column.lastMs)},
                                    {QStringLiteral("frames"), column.frames},
                                    {QStringLiteral("min"), column.min},
                                    {QStringLiteral("max"), column.max}});
        }
    }
    return json(list);
}
}  // namespace

// Paths are compared after one trailing slash is dropped, so "/api/frames/" is answered as
// "/api/frames". Any other path gives nullopt for the caller to try elsewhere. The range is read
// and checked for every path, stations included, and before the reader is opened, so a bad
// parameter gives 400 even while the archive cannot be read.
std::optional<HttpAnswer> answerRead(const HttpRequest& request, const QString& location)
{
    static const QByteArrayList paths{"/api/stations", "/api/passes", "/api/frames", "/api/latest", "/api/columns"};
    QByteArray path = request.path;
    if (path.endsWith('/'))
        path.chop(1);
    if (!paths.contains(path))
        return std::nullopt;
    if (request.method != "GET" && request.method != "HEAD")
        return HttpAnswer::text(405, servertexts::methodNotAllowed());
    QString reason;
    const auto range = rangeOf(request.fields, &reason);
    if (!range)
        return HttpAnswer::text(400, reason);
    ArchiveReader* reader = readerFor(location, &reason);
    if (!reader)
        return HttpAnswer::text(503, servertexts::archiveUnreadable(reason));
    if (path == "/api/stations")
        return stations(*reader);
    if (path == "/api/passes")
        return passes(*reader, *range);
    if (path == "/api/latest")
        return latest(*reader, *range);
    if (path == "/api/columns")
        return columns(*reader, *range, request.fields);
    const QByteArray format = request.fields.value("format").value_or("json");
    // CSV is streamed from its own CsvStream on the location, not the thread's reader, and limit
    // is not read for it.
    if (format == "csv") {
        HttpAnswer answer;
        answer.contentType = "text/csv; charset=utf-8";
        answer.stream = std::make_shared<CsvStream>(location, range->base, range->fromMs, range->toMs, range->station);
        return answer;
    }
    if (format != "json")
        return HttpAnswer::text(400, servertexts::badParameter("format", format));
    // Limit is checked only for JSON frames, after format, so a bad format is reported before a
    // bad limit.
    const auto limit = countParameter(request.fields, "limit", DefaultFrameLimit, MostFrames, &reason);
    if (!limit)
        return HttpAnswer::text(400, reason);
    return frames(*reader, *range, *limit);
}

}  // namespace tuvrak
