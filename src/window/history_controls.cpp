/*
 * Builds a row of controls: one check box per charted channel, a satellite-clock switch with its
 * frames-without-clock label, a follow-newest switch, a UTC date-time field with a Go button, and
 * a station filter. User actions are passed on only as signals; the setters put state into the
 * widgets with signals blocked, so a value set from outside is not echoed back, except
 * setCheckedChannels, which emits channelsChanged once. The station filter remembers the wanted
 * station across rebuilds of its list.
 */
#include "window/history_controls.h"

#include "window/window_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace tuvrak {

namespace {
constexpr std::array<Channel, 3> ChartedChannels = {VoltageChannel, TemperatureChannel, CounterChannel};
// CheckNames is indexed by channel value, so it needs an entry for every channel, charted or not.
constexpr std::array<const char*, ChannelCount> CheckNames = {"", "voltageCheck", "temperatureCheck", "counterCheck"};
}  // namespace

HistoryControls::HistoryControls(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const Channel channel : ChartedChannels) {
        auto* check = new QCheckBox(channelCaption(channel).trimmed());
        check->setObjectName(QLatin1String(CheckNames[channel]));
        check->setChecked(true);
        connect(check, &QCheckBox::toggled, this, &HistoryControls::channelsChanged);
        layout->addWidget(check);
        channelChecks_[channel] = check;
    }
    layout->addSpacing(24);
    clockCheck_ = new QCheckBox(windowtext::satelliteClockCheck());
    clockCheck_->setObjectName(QStringLiteral("satelliteClockCheck"));
    // The frames-without-clock label shows only while the satellite clock is the time base.
    connect(clockCheck_, &QCheckBox::toggled, this, [this](bool clock) {
        withoutClockLabel_->setVisible(clock);
        emit timeBaseChanged(clock ? TimeBase::SatelliteClock : TimeBase::Reception);
    });
    layout->addWidget(clockCheck_);
    withoutClockLabel_ = new QLabel;
    withoutClockLabel_->setObjectName(QStringLiteral("withoutClockLabel"));
    withoutClockLabel_->hide();
    layout->addWidget(withoutClockLabel_);
    layout->addSpacing(24);
    followCheck_ = new QCheckBox(windowtext::followNewestCheck());
    followCheck_->setObjectName(QStringLiteral("followCheck"));
    connect(followCheck_, &QCheckBox::toggled, this, &HistoryControls::followAsked);
    layout->addWidget(followCheck_);
    layout->addSpacing(24);
    // Starts at the current UTC time, shown and read back in UTC.
    auto* goTo = new QDateTimeEdit(QDateTime::currentDateTimeUtc());
    goTo->setObjectName(QStringLiteral("goToTime"));
    goTo->setTimeSpec(Qt::UTC);
    goTo->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    goTo_ = goTo;
    goTo->installEventFilter(this);
    auto* goButton = new QPushButton(windowtext::goToButton());
    goButton->setObjectName(QStringLiteral("goToButton"));
    connect(goButton, &QPushButton::clicked, this,
            [this, goTo] { emit goToAsked(goTo->dateTime().toMSecsSinceEpoch()); });
    // Finishing an edit, by Enter or by leaving the field, clicks Go, so both paths emit
    // goToAsked.
    connect(goTo, &QAbstractSpinBox::editingFinished, goButton, &QPushButton::click);
    layout->addWidget(goTo);
    layout->addWidget(goButton);
    layout->addStretch(1);
    layout->addWidget(new QLabel(windowtext::stationLabel()));
    stationFilter_ = new QComboBox;
    stationFilter_->setObjectName(QStringLiteral("stationFilter"));
    stationFilter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The all-stations item carries an empty string, so station() returns empty for it.
    stationFilter_->addItem(windowtext::allStations(), QString());
    connect(stationFilter_, &QComboBox::currentIndexChanged, this, [this] {
        // Only a pick in the box records the wanted station; rebuilding the list is blocked from
        // reaching here.
        wantedStation_ = station();
        emit stationChanged(wantedStation_);
    });
    layout->addWidget(stationFilter_);
}

std::vector<int> HistoryControls::checkedChannels() const
{
    std::vector<int> channels;
    for (const Channel channel : ChartedChannels) {
        if (channelChecks_[channel]->isChecked())
            channels.push_back(channel);
    }
    return channels;
}

void HistoryControls::setCheckedChannels(const std::vector<int>& channels)
{
    for (const Channel channel : ChartedChannels) {
        // Signals are held back per box so one channelsChanged follows the whole change instead of
        // one per box.
        const QSignalBlocker quiet(channelChecks_[channel]);
        channelChecks_[channel]->setChecked(std::find(channels.begin(), channels.end(), channel) != channels.end());
    }
    emit channelsChanged();
}

QString HistoryControls::station() const
{
    return stationFilter_->currentData().toString();
}

void HistoryControls::setStations(const QStringList& stations)
{
    const QSignalBlocker quiet(stationFilter_);
    stationFilter_->clear();
    stationFilter_->addItem(windowtext::allStations(), QString());
    for (const QString& name : stations)
        stationFilter_->addItem(name, name);
    // The wanted station is picked again if the new list has it; findData gives -1 otherwise,
    // raised to 0, the all-stations item.
    stationFilter_->setCurrentIndex(std::max(0, stationFilter_->findData(wantedStation_)));
}

void HistoryControls::setStation(const QString& station)
{
    // Kept even when the list lacks the station, so a later setStations can select it.
    wantedStation_ = station;
    const QSignalBlocker quiet(stationFilter_);
    if (const int found = stationFilter_->findData(station); found >= 0)
        stationFilter_->setCurrentIndex(found);
}

void HistoryControls::setFollowing(bool following)
{
    const QSignalBlocker quiet(followCheck_);
    followCheck_->setChecked(following);
}

bool HistoryControls::eventFilter(QObject* watched, QEvent* event)
{
    // On focus, a pending view middle is loaded once; exchange clears it, so later focus-ins leave
    // the user's edit alone.
    if (watched == goTo_ && event->type() == QEvent::FocusIn && viewMiddleMs_)
        goTo_->setDateTime(QDateTime::fromMSecsSinceEpoch(*std::exchange(viewMiddleMs_, std::nullopt), Qt::UTC));
    return QWidget::eventFilter(watched, event);
}

void HistoryControls::setFramesWithoutClock(int frames)
{
    withoutClockLabel_->setText(windowtext::framesWithoutClock(frames));
}

}  // namespace tuvrak
