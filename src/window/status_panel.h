#pragma once

#include "telemetry/channels.h"

#include <QString>

#include <QGroupBox>

#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace tuvrak {

class StatusPanelState;

// The "Status" frame: per channel an option button, a caption, a value box and a unit; the stamp
// label and the message box.
class StatusPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit StatusPanel(QWidget* parent = nullptr);

    // Captions and units of the channel table.
    void setChannelCaptions();
    QString caption(int channel) const;
    QString unit(int channel) const;
    // The selected channel's value box light yellow, the others white, only its option button set.
    void markSelectedChannel(int channel);

    // Shows the state's texts. A box changes only when the state's text does, so the navigator's
    // stamp and a typed message stay until a frame brings new ones; everything rewrites every box,
    // as at the start of a load.
    void showState(const StatusPanelState& state, bool everything = false);
    // The stamp as decoded; its leading command byte is shown as a space.
    void setStampText(const QString& stamp);

signals:
    void channelClicked(int channel);

private:
    std::array<QRadioButton*, ChannelCount> channelButtons_{};
    std::array<QLabel*, ChannelCount> captionLabels_{};
    std::array<QLineEdit*, ChannelCount> valueBoxes_{};
    std::array<QLabel*, ChannelCount> unitLabels_{};
    QLabel* stampLabel_ = nullptr;
    QLineEdit* messageBox_ = nullptr;
    // What the state last put into each box.
    std::array<QString, ChannelCount> shownValues_;
    QString shownMessage_;
    QString shownStamp_;
};

}  // namespace tuvrak
