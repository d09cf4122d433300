/*
 * Counts what the server does, under one mutex, and writes it out in the Prometheus text format.
 * The recording methods can run on any thread. Per-station counts live in a QMap, so stations come
 * out sorted by name; refusals are counted by reason; request times go into a cumulative
 * histogram; and the number of open event streams is passed in by whoever asks for the text.
 */
#include "server/server_metrics.h"

namespace tuvrak {

namespace {
// In the order of Refusal, because refused_ is indexed by size_t(reason) and the text pairs slot i
// with name i.
constexpr std::array<const char*, 5> refusalNames{"malformed", "too_large", "forbidden", "rate_limited", "unavailable"};

// A label value: backslash, quote and line end escaped.
QByteArray label(const QString& value)
{
    QByteArray text = value.toUtf8();
    // Backslashes are doubled first; otherwise those added before quotes would be doubled again.
    // a"b becomes a\"b.
    text.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
    return text;
}
}  // namespace

void ServerMetrics::accepted(const QString& station)
{
    std::lock_guard lock(mutex_);
    // operator[] adds a station at zero on first use, so from then on it appears in all four
    // per-station series.
    ++stations_[station].accepted;
}

void ServerMetrics::refused(Refusal reason)
{
    std::lock_guard lock(mutex_);
    ++refused_[size_t(reason)];
}

void ServerMetrics::archived(const QString& station, qint64 receptions, qint64 frames, qint64 alreadyThere)
{
    std::lock_guard lock(mutex_);
    StationCounts& counts = stations_[station];
    counts.receptions += receptions;
    counts.frames += frames;
    counts.alreadyThere += alreadyThere;
}

void ServerMetrics::requestTook(double seconds)
{
    std::lock_guard lock(mutex_);
    ++requests_;
    latencySum_ += seconds;
    // Cumulative, as the format needs: a request of 0.003 s counts in the 0.005 bucket and every
    // larger one. A request over 10 s counts in no bucket, only in requests_, which +Inf reports.
    for (size_t i = 0; i < Buckets.size(); ++i) {
        if (seconds <= Buckets[i])
            ++latency_[i];
    }
}

QByteArray ServerMetrics::text(qint64 eventListeners) const
{
    std::lock_guard lock(mutex_);
    QByteArray out;
    // The member pointer chooses which of the station's four counts one series prints.
    const auto perStation = [&](const char* name, const char* help, qint64 StationCounts::*count) {
        out += QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + " counter\n";
        for (auto it = stations_.cbegin(); it != stations_.cend(); ++it)
            out +=
                QByteArray(name) + "{station=\"" + label(it.key()) + "\"} " + QByteArray::number((*it).*count) + '\n';
    };
    perStation("tuvrak_submissions_accepted_total", "Submissions answered 201.", &StationCounts::accepted);
    perStation("tuvrak_receptions_archived_total", "Receptions archived.", &StationCounts::receptions);
    perStation("tuvrak_frames_archived_total", "Frames no station had brought before.", &StationCounts::frames);
    perStation("tuvrak_receptions_already_there_total", "Submissions of receptions the archive held.",
               &StationCounts::alreadyThere);
    out += "# HELP tuvrak_submissions_refused_total Submissions not kept, by reason.\n"
           "# TYPE tuvrak_submissions_refused_total counter\n";
    for (size_t i = 0; i < refusalNames.size(); ++i) {
        out += QByteArray("tuvrak_submissions_refused_total{reason=\"") + refusalNames[i] + "\"} "
            + QByteArray::number(refused_[i]) + '\n';
    }
    out += "# HELP tuvrak_request_duration_seconds Time from a request's header to its answer.\n"
           "# TYPE tuvrak_request_duration_seconds histogram\n";
    for (size_t i = 0; i < Buckets.size(); ++i) {
        out += "tuvrak_request_duration_seconds_bucket{le=\"" + QByteArray::number(Buckets[i]) + "\"} "
            + QByteArray::number(latency_[i]) + '\n';
    }
    out += "tuvrak_request_duration_seconds_bucket{le=\"+Inf\"} " + QByteArray::number(requests_) + '\n';
    // Twelve significant digits, so the sum is not rounded to QByteArray::number's default of six.
    out += "tuvrak_request_duration_seconds_sum " + QByteArray::number(latencySum_, 'g', 12) + '\n';
    out += "tuvrak_request_duration_seconds_count " + QByteArray::number(requests_) + '\n';
    out += "# HELP tuvrak_event_streams Event streams open.\n# TYPE tuvrak_event_streams gauge\n";
    out += "tuvrak_event_streams " + QByteArray::number(eventListeners) + '\n';
    return out;
}

}  // namespace tuvrak
