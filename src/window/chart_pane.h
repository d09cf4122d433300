#pragma once

#include "chart/followed_series.h"

#include <QGroupBox>

#include <functional>

class QCheckBox;

namespace tuvrak {

class ChartWidget;
class RecordTable;

// The chart of one channel of a table in its titled frame, with the "B" box that switches between
// bars and a line. The channel the window follows is kept up as the table grows, reading only the
// records added; any other channel is charted whole.
class ChartPane : public QGroupBox {
    Q_OBJECT

public:
    ChartPane(const RecordTable& table, QWidget* parent);

    // The channel whose rows are kept up with the table.
    void setFollowedChannel(std::function<int()> channel) { followedChannel_ = std::move(channel); }
    ChartWidget* chart() const { return chart_; }
    QWidget* barsBox() const;

    void showChannel(int channel);
    // Keeps the followed rows up with the table without drawing them.
    void followRows() { followedRows(); }
    // The rows added since, charted with the user's view kept, as streaming plotters do.
    void showGrown();
    void clearRows() { rows_.clear(); }

private:
    const ChartSeries& followedRows();
    void switchBarMode();

    const RecordTable& table_;
    std::function<int()> followedChannel_;
    ChartWidget* chart_ = nullptr;
    QCheckBox* barModeCheck_ = nullptr;
    FollowedSeries rows_;
    int shownChannel_ = 0;
};

}  // namespace tuvrak
