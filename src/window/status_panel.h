#pragma once

#include "telemetry/channels.h"

#include <QGroupBox>

#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace tuvrak {

// The "Status" frame: per channel an option button, a caption, a value box and a unit; the stamp
// label and the message box. The controls keep the names of the window design.
class StatusPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit StatusPanel(QWidget* parent = nullptr);

    std::array<QRadioButton*, ChannelCount> Option1{};
    std::array<QLabel*, ChannelCount> Label1{};
    std::array<QLineEdit*, ChannelCount> Text1{};
    std::array<QLabel*, ChannelCount> Label2{};
    QLabel* Label5 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Text3 = nullptr;

    // Captions and units of the channel table.
    void SetChannelCaptions();
    // The selected channel's value box light yellow, the others white, only its option button set.
    void markSelectedChannel(int channel);

signals:
    void optionClicked(int channel);
};

}  // namespace tuvrak
