/*
 * Turns the form fields of one shared frame into a Submission, or the one-line reason it cannot be
 * one. The checks run in a fixed order (satellite number, source, timestamp, frame, then an
 * optional position) and stop at the first one that fails, so that is the reason given. Times are
 * read by isoUtcMs, which also serves the read API.
 */
#include "server/sids_submission.h"

#include "server/server_texts.h"

#include <QDateTime>

#include <cmath>

namespace tuvrak {

namespace {
constexpr qint64 DayMs = 24 * 3600 * 1000;

// "48.2N", "16.4E", "48.2S" or "-48.2": degrees with north and east positive.
std::optional<double> degrees(QByteArrayView text, char positive, char negative, double limit)
{
    double sign = 1;
    // Adding 'a' - 'A' turns the uppercase letter into its lowercase form.
    if (!text.isEmpty() && (text.back() == positive || text.back() == positive + ('a' - 'A'))) {
        text.chop(1);
    } else if (!text.isEmpty() && (text.back() == negative || text.back() == negative + ('a' - 'A'))) {
        text.chop(1);
        sign = -1;
    }
    bool ok = false;
    const double value = QByteArray(text.data(), text.size()).trimmed().toDouble(&ok) * sign;
    if (!ok || !std::isfinite(value) || std::abs(value) > limit)
        return std::nullopt;
    return value;
}
}  // namespace

std::optional<qint64> isoUtcMs(QByteArrayView text)
{
    // Qt reads a time without a zone as local time; a station's time is UTC.
    QDateTime time = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    // Only a time with no zone is read again as UTC; one with Z or an offset keeps what it says.
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    return time.toMSecsSinceEpoch();
}

std::variant<Submission, QString> readSubmission(const FormFields& fields, const SubmissionRules& rules)
{
    Submission submission;
    if (rules.noradId > 0) {
        const auto norad = fields.value("noradID");
        if (!norad)
            return servertexts::missing("noradID");
        // Text toInt cannot read gives 0, which never equals a positive noradId, so it is refused
        // as another satellite.
        if (norad->trimmed().toInt() != rules.noradId)
            return servertexts::otherSatellite(*norad, rules.noradId);
    }
    const auto source = fields.value("source");
    // Length is checked on the raw bytes before trimming, so surrounding spaces count toward the
    // limit.
    if (source && source->size() > MaxSourceLength)
        return servertexts::sourceTooLong(MaxSourceLength);
    if (source)
        submission.source = QString::fromUtf8(source->trimmed());
    if (rules.needsSource && submission.source.isEmpty())
        return servertexts::missing("source");
    const auto stamp = fields.value("timestamp");
    if (!stamp || stamp->isEmpty())
        return servertexts::missing("timestamp");
    const auto timeMs = isoUtcMs(*stamp);
    if (!timeMs)
        return servertexts::notATime("timestamp", *stamp);
    // A timestamp exactly a day ahead of nowMs still passes.
    if (*timeMs > rules.nowMs + DayMs)
        return servertexts::inTheFuture();
    const auto hex = fields.value("frame");
    if (!hex || hex->isEmpty())
        return servertexts::missing("frame");
    if (hex->size() % 2 != 0)
        return servertexts::oddHex();
    const QByteArray data = QByteArray::fromHex(*hex);
    // QByteArray::fromHex skips characters that are not hex, so the size check and the round trip
    // catch them; comparing without case lets uppercase digits through.
    if (data.size() * 2 != hex->size() || data.toHex().compare(*hex, Qt::CaseInsensitive) != 0)
        return servertexts::notHex();
    auto frame = archivedDataFrame(data, *timeMs);
    if (!frame)
        return servertexts::notTelemetry(data.size());
    submission.frame = std::move(*frame);
    const auto latitude = fields.value("latitude");
    const auto longitude = fields.value("longitude");
    // A position is taken only when both coordinates are given and not empty; either one alone is
    // ignored.
    if (latitude && longitude && !latitude->isEmpty() && !longitude->isEmpty()) {
        const auto north = degrees(*latitude, 'N', 'S', 90);
        if (!north)
            return servertexts::notACoordinate("latitude", *latitude);
        const auto east = degrees(*longitude, 'E', 'W', 180);
        if (!east)
            return servertexts::notACoordinate("longitude", *longitude);
        submission.position = StationPosition{*north, *east};
    }
    return submission;
}

}  // namespace tuvrak
