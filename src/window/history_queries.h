#pragma once

#include "archive/archive_reader.h"
#include "chart/time_columns.h"

#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tuvrak {

// Which samples the history shows: at which time, and of which station (empty: all of them).
struct HistoryScope {
    TimeBase base = TimeBase::Reception;
    QString station;
};

struct HistoryOverview {
    qint64 frameCount = 0;
    std::optional<TimeRange> extent;  // none while the scope holds no frames
    std::vector<ArchivePass> passes;
    QStringList stations;
};

struct HistoryColumns {
    qint64 serial = 0;
    std::vector<std::pair<int, std::vector<TimeColumn>>> channels;
    int withoutClock = 0;  // frames in the range left out at the satellite's clock
};

// The frame nearest the pointer: the sample of a column whose value of the channel lies nearest.
struct HistoryPick {
    qint64 serial = 0;
    int channel = 0;
    std::optional<ArchiveSample> sample;
};

// The history's questions to the archive, answered on the thread this object lives on, with a
// reader of its own, so the window never waits for the database. Newest first: a question that a
// newer one of its kind overtook before it started is dropped unanswered.
class HistoryQueries : public QObject {
    Q_OBJECT

public:
    explicit HistoryQueries(QString location);
    ~HistoryQueries() override;

    // Each may be called from any thread; answers come as signals.
    void askOverview(const HistoryScope& scope);
    qint64 askColumns(const HistoryScope& scope, TimeRange range, int columnCount, const std::vector<int>& channels);
    qint64 askPick(const HistoryScope& scope, int channel, const TimeColumn& column, double value);
    void askFrameCount();

signals:
    void overviewReady(const tuvrak::HistoryOverview& overview);
    void columnsReady(const tuvrak::HistoryColumns& columns);
    void pickReady(const tuvrak::HistoryPick& pick);
    void frameCountReady(qint64 frames);
    // The archive could not be opened; said once.
    void failed(const QString& message);

private:
    enum Kind { Overview, Columns, Pick, FrameCount, KindCount };

    // Runs query on this object's thread unless a newer one of its kind came first.
    template <typename Query>
    qint64 post(Kind kind, Query query);
    ArchiveReader* reader();

    QString location_;
    std::unique_ptr<ArchiveReader> reader_;
    bool failed_ = false;
    std::array<std::atomic<qint64>, KindCount> latest_{};
};

// The sample of a column nearest the value of the channel; none when no sample has the field.
std::optional<ArchiveSample> nearestSample(std::vector<ArchiveSample> samples, int channel, double value);

}  // namespace tuvrak
