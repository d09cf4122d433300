/*
 * Declares why a submission was refused and the collector that counts submissions, archiving and
 * request times, whose text renders one consistent snapshot of all of them.
 */
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <array>
#include <mutex>

namespace tuvrak {

// Why a submission was not kept, as the metrics count it.
enum class Refusal { Malformed, TooLarge, Forbidden, RateLimited, Unavailable };

// The server's counters in Prometheus' text format.
class ServerMetrics {
public:
    void accepted(const QString& station);
    void refused(Refusal reason);
    void archived(const QString& station, qint64 receptions, qint64 frames, qint64 alreadyThere);
    void requestTook(double seconds);

    QByteArray text(qint64 eventListeners) const;

private:
    struct StationCounts {
        qint64 accepted = 0;
        qint64 receptions = 0;
        qint64 frames = 0;
        qint64 alreadyThere = 0;
    };
    // Upper bounds in seconds, ascending, as the histogram's le labels.
    static constexpr std::array<double, 12> Buckets{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                    0.1,   0.25,   0.5,   1,    2.5,   10};

    mutable std::mutex mutex_;
    QMap<QString, StationCounts> stations_;
    // One slot per Refusal value, five in all, matching the five names in the text.
    std::array<qint64, 5> refused_{};
    std::array<qint64, Buckets.size()> latency_{};
    qint64 requests_ = 0;
    double latencySum_ = 0;
};

}  // namespace tuvrak
