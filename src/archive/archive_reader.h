#pragma once

#include "telemetry/channels.h"
#include "telemetry/time_column.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tuvrak {

class ArchiveDatabase;

enum class TimeBase { Reception, SatelliteClock };

// A station's reception of a frame; no time for a frame of a log without stamps.
struct ArchiveReception {
    QString station;
    std::optional<qint64> timeMs;
};

// One frame, once however many stations heard it.
struct ArchiveSample {
    qint64 timeMs;  // earliest reception (Reception) or satellite clock (SatelliteClock)
    std::array<std::optional<double>, ChannelCount> values;  // empty where the layout has no such field
    QString message;
    QStringList stations;  // alphabetical
    int layout = 0;  // the KISS frame's length, which names its layout
    QByteArray bytes = {};  // as archived
    std::vector<ArchiveReception> receptions = {};  // by station, alphabetical
};

// What pages of samples are sorted by: time (frames of one time by their bytes), or a column and
// then time and the frame's id; frames without the column's value come last in either direction.
struct SampleOrder {
    enum Key { Time, Layout, Length, Value, Message, Bytes };
    Key key = Time;
    int channel = 0;  // of Value
    bool descending = false;
    bool operator==(const SampleOrder&) const = default;
};

// Where a page of samples ended: the next page begins after this frame.
struct SamplePosition {
    QVariant time;  // as the archive holds it, so no frame is skipped or read twice
    QByteArray bytes;
    qint64 frameId = -1;  // -1: before the first frame
    QVariant key;  // the sorted column's value, null where the frame has none
};

struct ArchivePass {
    qint64 id;
    QString station;
    qint64 startMs;  // -1 for a pass of a log without stamps
    qint64 endMs;
    int frames;
    std::array<std::optional<double>, ChannelCount> min, max;
    int shared = 0;  // its frames that other stations heard too
    qint64 longestSilenceMs = 0;  // the longest time between two of its frames
};

// A station, where it last said it stands and what its passes hold.
struct ArchiveStation {
    QString name;
    std::optional<double> latitude, longitude;
    std::optional<qint64> firstMs, lastMs;  // its first pass's start, its last pass's end
    int passes = 0;
    qint64 frames = 0;  // in its passes
    qint64 heardOnlyHere = 0;  // its frames that no other station heard
    qint64 strayBytes = 0;  // bytes of its logs and connections that were no Tuvrak-1 frame
};

// A station's receptions from one log, or from no log (an empty path).
struct ArchiveStream {
    QString station;
    QString source;
    qint64 receptions = 0;
    qint64 strayBytes = 0;  // received bytes that were no Tuvrak-1 frame
};

// Reads the archive for charts, tables and exports.
class ArchiveReader {
public:
    ~ArchiveReader();

    // Its own database connection, usable on the one thread that opened it; nullptr + error when it
    // cannot. It only reads: an archive that is not there is an error, never created.
    static std::unique_ptr<ArchiveReader> open(const QString& location, QString* error);

    std::optional<std::pair<qint64, qint64>> timeExtent(TimeBase base, const QString& station = {});
    // The first and last time at `base` of the frames that lie in [fromMs, toMs) at `at`: where the
    // frames of a view lie on the other clock.
    std::optional<std::pair<qint64, qint64>> timeExtentAt(TimeBase base, TimeBase at, qint64 fromMs, qint64 toMs,
                                                          const QString& station = {});
    // From pre-aggregated levels.
    std::vector<TimeColumn> columns(int channel, TimeBase base, qint64 fromMs, qint64 toMs, int columnCount,
                                    const QString& station = {});
    // Ordered by time, frames of one time by their bytes.
    std::vector<ArchiveSample> samples(TimeBase base, qint64 fromMs, qint64 toMs, const QString& station = {});
    // The same samples a page of at most `frames` at a time: those after `after`, which then moves to
    // the last of them; an empty page when none is left. A range of millions of frames is read so.
    std::vector<ArchiveSample> samplePage(TimeBase base, qint64 fromMs, qint64 toMs, const QString& station,
                                          SamplePosition& after, int frames, const SampleOrder& order = {});
    int framesWithoutClock(qint64 fromMs, qint64 toMs, const QString& station = {});
    std::vector<ArchivePass> passes(const QString& station = {});
    QStringList stations();
    // The logs imported into the archive, by the paths they were given as.
    QStringList logPaths();
    // Alphabetical, with their positions and passes (archive_stations.cpp).
    std::vector<ArchiveStation> stationSummaries();
    // By station, then by path (archive_stations.cpp).
    std::vector<ArchiveStream> streamSummaries();
    // Grows as frames are archived (live refresh polls it).
    qint64 frameCount();
    // Changes whenever frames were archived since it was last read, without counting them: what
    // the history polls to see new frames.
    qint64 changeMark();

private:
    explicit ArchiveReader(std::unique_ptr<ArchiveDatabase> archive);
    // The station's id; 0 for all stations (an empty name), -1 for a station the archive lacks.
    qint64 stationId(const QString& station);
    qint64 framesInFirstLevel(qint64 series, qint64 fromMs, qint64 toMs);
    std::vector<TimeColumn> columnsFromFrames(int channel, TimeBase base, qint64 fromMs, qint64 toMs, int columnCount,
                                              qint64 stationId);
    // All samples of the range without a page (after == nullptr).
    std::vector<ArchiveSample> readSamples(TimeBase base, qint64 fromMs, qint64 toMs, const QString& station,
                                           SamplePosition* after, int frames, const SampleOrder& order);

    std::unique_ptr<ArchiveDatabase> archive_;
};

}  // namespace tuvrak
