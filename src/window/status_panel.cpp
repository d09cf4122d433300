#include "window/status_panel.h"

#include "window/twips.h"
#include "window/window_style.h"
#include "window/window_texts.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <type_traits>

namespace tuvrak {

namespace {
// Left and top of each channel's row inside the frame, in twips.
struct ChannelRow {
    int optionLeft, captionLeft, boxLeft, boxWidth, unitLeft, top;
};
constexpr std::array<ChannelRow, ChannelCount> rows = {{
    {120, 480, 2040, 2175, 2880, 360},
    {120, 480, 2040, 735, 2880, 720},
    {120, 480, 2040, 735, 2880, 960},
    {4800, 5160, 6720, 1935, 7920, 720},
}};

template <typename W>
W* control(QWidget* parent, const QString& name, const QRect& geometry, const QFont& font)
{
    auto* widget = new W(parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    widget->setFont(font);
    windowstyle::setTextColor(widget, Qt::black);
    if constexpr (std::is_same_v<W, QLabel>)
        widget->setTextFormat(Qt::PlainText);  // stamps come from the log and may hold markup characters
    return widget;
}

QLineEdit* valueBox(QWidget* parent, const QString& name, const QRect& geometry, const QFont& font, bool readOnly)
{
    auto* box = control<QLineEdit>(parent, name, geometry, font);
    box->setReadOnly(readOnly);
    box->setTextMargins(0, 0, 0, 0);
    windowstyle::setBaseColor(box, windowstyle::background);
    return box;
}
}  // namespace

StatusPanel::StatusPanel(QWidget* parent)
    : QGroupBox(windowtext::statusFrame(), parent)
{
    using namespace windowstyle;
    setObjectName(QStringLiteral("Frame2"));
    setGeometry(twipsRect(120, 120, 10455, 1335));
    setFont(sansFont(smallPixels, true));
    setTextColor(this, captionGrey);

    const QFont plain = sansFont(smallPixels);
    auto* options = new QButtonGroup(this);
    for (int i = 0; i < ChannelCount; ++i) {
        const ChannelRow& r = rows[static_cast<size_t>(i)];
        const auto index = QStringLiteral("(%1)").arg(i);
        Option1[i] = control<QRadioButton>(this, QStringLiteral("Option1") + index,
                                           twipsRect(r.optionLeft, r.top, 255, 255), plain);
        options->addButton(Option1[i], i);
        Label1[i] = control<QLabel>(this, QStringLiteral("Label1") + index, twipsRect(r.captionLeft, r.top, 1455, 255),
                                    plain);
        Text1[i] = valueBox(this, QStringLiteral("Text1") + index, twipsRect(r.boxLeft, r.top, r.boxWidth, 285), plain,
                            true);
        Label2[i] = control<QLabel>(this, QStringLiteral("Label2") + index, twipsRect(r.unitLeft, r.top, 375, 255),
                                    plain);
    }
    Label5 = control<QLabel>(this, QStringLiteral("Label5"), twipsRect(4800, 360, 3135, 255),
                             sansFont(mediumPixels, true));
    Label3 = control<QLabel>(this, QStringLiteral("Label3"), twipsRect(5160, 960, 1095, 255), plain);
    Label3->setText(windowtext::textMessageLabel());
    Text3 = valueBox(this, QStringLiteral("Text3"), twipsRect(6720, 960, 1935, 285), sansFont(smallPixels, true),
                     false);
    windowstyle::setBaseColor(Text3, windowstyle::valueBoxWhite);

    SetChannelCaptions();
    connect(options, &QButtonGroup::idClicked, this, &StatusPanel::optionClicked);
}

void StatusPanel::SetChannelCaptions()
{
    for (int i = 0; i < ChannelCount; ++i) {
        Label1[i]->setText(channelCaption(i));
        Label2[i]->setText(channelUnit(i));
    }
}

void StatusPanel::markSelectedChannel(int channel)
{
    Option1[channel]->setChecked(true);
    for (int i = 0; i < ChannelCount; ++i)
        windowstyle::setBaseColor(Text1[i], i == channel ? windowstyle::selectedValueBox : windowstyle::valueBoxWhite);
}

}  // namespace tuvrak
