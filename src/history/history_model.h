#pragma once

#include "chart/pane_stack.h"
#include "history/frame_table_model.h"
#include "history/history_queries.h"
#include "history/pass_comparison.h"
#include "history/pass_table_model.h"
#include "history/station_table_model.h"

#include <QFutureWatcher>
#include <QLocale>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <tuple>
#include <vector>

class QPainter;

namespace tuvrak {

// What the history shows of the archive, without widgets: the time base and station, the charted
// channels, the range in view and its columns, the passes and the one picked, the read-out under
// the pointer, new frames as they are archived, and the exports of the range in view. A window
// wires it to its widgets and draws what it says.
class HistoryModel : public QObject {
    Q_OBJECT

public:
    explicit HistoryModel(const QString& archiveLocation, QObject* parent = nullptr);
    ~HistoryModel() override;

    const HistoryScope& scope() const { return scope_; }
    // A new scope. A zoomed view given as kept stays on the same frames: the same range for
    // another station, the range of its frames' times at the other time base (rangeKept).
    void setTimeBase(TimeBase base, std::optional<TimeRange> kept = std::nullopt);
    void setStation(const QString& station, std::optional<TimeRange> kept = std::nullopt);
    const std::vector<int>& channels() const { return channels_; }
    void setChannels(std::vector<int> channels);
    // The range in view, drawn in that many pixel columns: its columns are asked for.
    void setView(TimeRange view, int columnCount);

    PassTableModel& passes() { return passes_; }
    // Every station of the archive, read again when the archive changes.
    StationTableModel& stations() { return stations_; }
    // The frames in view, read a page at a time as they are scrolled to.
    FrameTableModel& frames() { return frames_; }
    // Picks the pass in that row; the range that shows it with some room, none for a pass without times.
    std::optional<TimeRange> pickPass(int row);
    // The passes in those rows laid over each other, for the charted channels.
    PassComparison& comparison() { return comparison_; }
    void comparePasses(const std::vector<int>& rows);

    // The crosshair at timeMs over each pane's column: the read-out of the columns at once, then of
    // the frame nearest in time once it is read.
    void pointAt(qint64 timeMs, const std::vector<CrosshairColumn>& columns, const QLocale& locale);
    void pointAway();

    // The samples in view as CSV, written off the event loop; the outcome comes as a status.
    void exportCsv(const QString& path, const QLocale& locale);
    // What a picture of the view is called: the range in view (UTC) and the station.
    QString pictureTitle(const QLocale& locale) const;
    // What paint draws, as a PNG or SVG picture titled pictureTitle(); the outcome comes as a status.
    void exportPicture(const QString& path, QSize size, const std::function<void(QPainter&)>& paint);

    // Why the archive cannot be read, empty while it can.
    const QString& trouble() const { return trouble_; }
    // Reads the archive again after trouble; an archive on a server is also tried every few seconds.
    void retry();

    // Every question asked so far has its answer and no export is running.
    bool isSettled() const { return queries_.isIdle() && !exporting_; }

signals:
    // The archive's extent, passes and stations (the station picked among them) for the scope.
    void overviewChanged(const tuvrak::HistoryOverview& overview);
    void columnsChanged(const tuvrak::HistoryColumns& columns);
    // The time base or station changed: the columns shown so far are of another scope.
    void scopeChanged();
    void readoutChanged(const QString& text);
    void statusChanged(const QString& text);
    // The archive cannot be read, and why; empty when it can again.
    void troubleChanged(const QString& reason);
    // The view to show after a scope change, after the scope's overview.
    void rangeKept(tuvrak::TimeRange range);

private:
    void askOverview();
    void askColumns();
    void showOverview(HistoryOverview overview);
    void showColumns(const HistoryColumns& answer);
    void showPick(const HistoryPick& pick);
    void showChangeMark(qint64 mark);
    void changeScope(std::optional<TimeRange> kept, std::optional<TimeBase> keptFrom);
    void askFramePage();
    void showTrouble(const QString& reason);

    QString location_;
    HistoryQueries queries_;
    PassComparison comparison_{queries_};
    PassTableModel passes_;
    StationTableModel stations_;
    FrameTableModel frames_;
    SamplePosition framesRead_;  // where the next page of frames begins
    using FramesOf = std::tuple<qint64, qint64, TimeBase, QString>;
    std::optional<FramesOf> framesOf_;  // the view and scope the frames list shows
    qint64 framePageAsked_ = 0;
    HistoryScope scope_;
    std::vector<int> channels_;
    std::optional<TimeRange> view_;
    int columnCount_ = 0;
    QLocale readoutLocale_;
    std::vector<CrosshairColumn> pointedColumns_;

    // A zoomed view kept across a scope change, and the time base it was at.
    std::optional<TimeRange> keptView_;
    std::optional<TimeBase> keptFrom_;
    QString trouble_;
    QTimer retryTimer_;

    QTimer pollTimer_;
    qint64 changeMark_ = -1;
    bool overviewDue_ = false;
    qint64 columnsAsked_ = 0;
    qint64 firstColumnsOfScope_ = 0;  // answers to earlier questions were for another scope
    qint64 pickAsked_ = 0;
    QFutureWatcher<QString> exportWatcher_;
    bool exporting_ = false;
};

}  // namespace tuvrak
