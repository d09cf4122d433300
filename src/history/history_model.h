#pragma once

#include "history/history_queries.h"
#include "history/pass_table_model.h"

#include <QFutureWatcher>
#include <QLocale>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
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
    void setTimeBase(TimeBase base);
    void setStation(const QString& station);
    const std::vector<int>& channels() const { return channels_; }
    void setChannels(std::vector<int> channels);
    // The range in view, drawn in that many pixel columns: its columns are asked for.
    void setView(TimeRange view, int columnCount);

    PassTableModel& passes() { return passes_; }
    // Picks the pass in that row; the range that shows it with some room, none for a pass without times.
    std::optional<TimeRange> pickPass(int row);

    // The pointer rests over a column of a channel's pane at a value: the read-out follows.
    void pointAt(int channel, const TimeColumn& column, double value, const QLocale& locale);
    void pointAway();

    // The samples in view as CSV, written off the event loop; the outcome comes as a status.
    void exportCsv(const QString& path, const QLocale& locale);
    // What paint draws, as a PNG or SVG picture; the outcome comes as a status.
    void exportPicture(const QString& path, QSize size, const std::function<void(QPainter&)>& paint);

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

private:
    void askOverview();
    void askColumns();
    void showOverview(HistoryOverview overview);
    void showColumns(const HistoryColumns& answer);
    void showPick(const HistoryPick& pick);
    void showChangeMark(qint64 mark);
    void changeScope();

    QString location_;
    HistoryQueries queries_;
    PassTableModel passes_;
    HistoryScope scope_;
    std::vector<int> channels_;
    std::optional<TimeRange> view_;
    int columnCount_ = 0;
    QLocale readoutLocale_;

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
