#pragma once

#include "archive/archive_reader.h"
#include "chart/time_columns.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <array>
#include <atomic>
#include <functional>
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
    qint64 changeMark = 0;  // the archive's change mark when it was read
    std::optional<TimeRange> extent;  // none while the scope holds no frames
    std::vector<ArchivePass> passes;
    QStringList stations;
    std::vector<ArchiveStation> stationSummaries;  // every station, whatever the scope
};

// A page of the frames in view, and where the next one begins.
struct FramePage {
    qint64 serial = 0;
    std::vector<ArchiveSample> frames;
    SamplePosition next;
    bool more = false;  // a page this full may have frames after it
};

struct HistoryColumns {
    qint64 serial = 0;
    std::vector<std::pair<int, std::vector<TimeColumn>>> channels;
    int withoutClock = 0;  // frames in the range left out at the satellite's clock
};

// Passes' columns to lay over each other: by pass, then by channel, as asked.
struct PassColumns {
    qint64 serial = 0;
    std::vector<std::vector<std::pair<int, std::vector<TimeColumn>>>> passes;
};

// The frame nearest in time to the crosshair.
struct HistoryPick {
    qint64 serial = 0;
    std::optional<ArchiveSample> sample;
};

// The history's questions to the archive, answered on one worker thread with a reader of its own,
// so the event loop never waits for the database. Newest first: a question that a newer one of its
// kind overtook before it started is dropped unanswered. Answers come as signals on the thread
// that asked.
class HistoryQueries : public QObject {
    Q_OBJECT

public:
    explicit HistoryQueries(QString location, QObject* parent = nullptr);
    ~HistoryQueries() override;

    void askOverview(const HistoryScope& scope);
    qint64 askColumns(const HistoryScope& scope, TimeRange range, int columnCount, const std::vector<int>& channels);
    // The frame of the range nearest in time to timeMs.
    qint64 askPick(const HistoryScope& scope, TimeRange range, qint64 timeMs);
    void askChangeMark();
    // Each pass's columns of the channels over its own span (from a minute before, for frames heard
    // elsewhere first), its station's receptions only.
    qint64 askPassColumns(const std::vector<ArchivePass>& passes, const std::vector<int>& channels, int columnCount);
    // At most `frames` frames of the range after `after`, in time order.
    qint64 askFramePage(const HistoryScope& scope, TimeRange range, const SampleOrder& order,
                        const SamplePosition& after, int frames);
    // Where the frames of the range at `at` lie at the scope's time base: rangeReady.
    void askRangeAt(const HistoryScope& scope, TimeBase at, TimeRange range);
    // An archive that could not be opened is tried again by the next question, and its failure
    // said again.
    void retry();
    // Every question asked has been answered or dropped.
    bool isIdle() const { return running_ == 0; }

signals:
    void overviewReady(const tuvrak::HistoryOverview& overview);
    void columnsReady(const tuvrak::HistoryColumns& columns);
    void pickReady(const tuvrak::HistoryPick& pick);
    void framePageReady(const tuvrak::FramePage& page);
    void changeMarkReady(qint64 mark);
    void passColumnsReady(const tuvrak::PassColumns& columns);
    // None when no frame of the range has a time at the scope's base.
    void rangeReady(std::optional<tuvrak::TimeRange> range);
    // The archive could not be opened, and why; said once until retry().
    void failed(const QString& message);

private:
    enum Kind { Overview, Columns, Pick, ChangeMark, RangeAt, Frames, Passes, KindCount };

    // Runs ask on the worker unless a newer question of its kind came first; hands its answer
    // to answered on this object's thread.
    template <typename Answer>
    qint64 post(Kind kind, std::function<Answer(ArchiveReader&, qint64 serial)> ask,
                std::function<void(const Answer&)> answered);
    ArchiveReader* reader();

    QString location_;
    // One thread that never expires: a database connection belongs to the thread that opened it.
    QThreadPool worker_;
    std::unique_ptr<ArchiveReader> reader_;  // the worker's
    QString openError_;  // the worker's
    bool failureSaid_ = false;
    int running_ = 0;
    std::array<std::atomic<qint64>, KindCount> latest_{};
};

// What a crosshair at timeMs reads of samples: the time and stations of the sample nearest in time
// (the earlier of two as near), each channel's value from the sample nearest in time that has it;
// none of no samples.
std::optional<ArchiveSample> nearestSample(const std::vector<ArchiveSample>& samples, qint64 timeMs);

}  // namespace tuvrak
