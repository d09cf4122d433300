#pragma once

#include "archive/archive_reader.h"
#include "telemetry/channels.h"

#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;

namespace tuvrak {

// The history's row of choices: a check box per charted channel, the satellite-clock switch with
// the count of frames it leaves out, following the newest frames, a date and time to go to, and
// the station filter.
class HistoryControls : public QWidget {
    Q_OBJECT

public:
    explicit HistoryControls(QWidget* parent = nullptr);

    std::vector<int> checkedChannels() const;
    void setCheckedChannels(const std::vector<int>& channels);
    QString station() const;
    // The stations to choose from; the one chosen stays chosen.
    void setStations(const QStringList& stations);
    // Chooses the station without saying so, as soon as it is among the stations.
    void setStation(const QString& station);
    void setFramesWithoutClock(int frames);
    // Whether the view follows the newest frames, shown without saying so.
    void setFollowing(bool following);
    // The time to go to starts at the middle of the view, put there when the user turns to it:
    // setting it at every view would lay out the row again at every zoom step.
    void setViewMiddle(qint64 ms) { viewMiddleMs_ = ms; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void channelsChanged();
    void timeBaseChanged(tuvrak::TimeBase base);
    void stationChanged(const QString& station);
    void followAsked(bool follow);
    // A time (UTC, ms since 1970) to show in the middle of the view.
    void goToAsked(qint64 ms);

private:
    std::array<QCheckBox*, ChannelCount> channelChecks_{};
    QCheckBox* clockCheck_ = nullptr;
    QLabel* withoutClockLabel_ = nullptr;
    QComboBox* stationFilter_ = nullptr;
    QCheckBox* followCheck_ = nullptr;
    QDateTimeEdit* goTo_ = nullptr;
    std::optional<qint64> viewMiddleMs_;
    QString wantedStation_;
};

}  // namespace tuvrak
