/*
 * Lays out the status frame at fixed twip positions. Each channel gets a radio button, a caption,
 * a value box and a unit label, and the frame adds a stamp label and an editable message box.
 * showState copies the texts of a StatusPanelState into these widgets, skipping any that equal the
 * text last shown unless everything is asked for. The shown* fields are the record it compares
 * against, so they change only there. markSelectedChannel checks a channel's button and tints its
 * box, and clicks on the buttons reach channelClicked with the channel number as the button
 * group's id.
 */
#include "window/status_panel.h"

#include "frames/status_panel_state.h"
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
    // Each channel's caption, box and unit sit at fixed lefts, and the channel's top decides its
    // row.
    int optionLeft, captionLeft, boxLeft, boxWidth, unitLeft, top;
};
// Entry i belongs to channel i. The first three entries share the left column, and the last sits
// in a right-hand column starting at 4800 twips; channel 0's box is the widest, 2175 twips against
// 735 for channels 1 and 2.
constexpr std::array<ChannelRow, ChannelCount> rows = {{
    {120, 480, 2040, 2175, 2880, 360},
    {120, 480, 2040, 735, 2880, 720},
    {120, 480, 2040, 735, 2880, 960},
    {4800, 5160, 6720, 1935, 7920, 720},
}};

// Every control gets its name, place, font and black text here, whatever its widget type.
template <typename W> W* control(QWidget* parent, const QString& name, const QRect& geometry, const QFont& font)
{
    auto* widget = new W(parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    widget->setFont(font);
    windowstyle::setTextColor(widget, Qt::black);
    // Only labels take this; it is chosen at compile time.
    if constexpr (std::is_same_v<W, QLabel>)
        widget->setTextFormat(Qt::PlainText);  // stamps come from the log and may hold markup characters
    return widget;
}

QLineEdit* valueBox(QWidget* parent, const QString& name, const QRect& geometry, const QFont& font, bool readOnly)
{
    auto* box = control<QLineEdit>(parent, name, geometry, font);
    box->setReadOnly(readOnly);
    // With no margins the text uses the whole small box.
    box->setTextMargins(0, 0, 0, 0);
    // Every value box starts on the frame's background; markSelectedChannel and the message box
    // then set their own colours.
    windowstyle::setBaseColor(box, windowstyle::background);
    return box;
}

// A text wider than its box shows its beginning; QLineEdit::setText leaves the cursor, and so
// the view, at the end.
void showFromStart(QLineEdit* box, const QString& text)
{
    box->setText(text);
    box->setCursorPosition(0);
}
}  // namespace

StatusPanel::StatusPanel(QWidget* parent)
    : QGroupBox(windowtext::statusFrame(), parent)
{
    using namespace windowstyle;
    setObjectName(QStringLiteral("statusPanel"));
    setGeometry(twipsRect(120, 120, 10455, 1335));
    setFont(sansFont(smallPixels, true));
    setTextColor(this, captionGrey);

    const QFont plain = sansFont(smallPixels);
    auto* buttons = new QButtonGroup(this);
    for (int i = 0; i < ChannelCount; ++i) {
        const ChannelRow& r = rows[static_cast<size_t>(i)];
        const QString number = QString::number(i);
        // Object names carry the channel index, for example "channelButton3".
        channelButtons_[i] = control<QRadioButton>(this, QStringLiteral("channelButton") + number,
                                                   twipsRect(r.optionLeft, r.top, 255, 255), plain);
        // The button's id is its channel, so idClicked hands channelClicked a channel number.
        buttons->addButton(channelButtons_[i], i);
        captionLabels_[i] = control<QLabel>(this, QStringLiteral("captionLabel") + number,
                                            twipsRect(r.captionLeft, r.top, 1455, 255), plain);
        valueBoxes_[i] = valueBox(this, QStringLiteral("valueBox") + number,
                                  twipsRect(r.boxLeft, r.top, r.boxWidth, 285), plain, true);
        unitLabels_[i] =
            control<QLabel>(this, QStringLiteral("unitLabel") + number, twipsRect(r.unitLeft, r.top, 375, 255), plain);
    }
    valueBoxes_[TimeChannel]->setToolTip(windowtext::satelliteClockToolTip());
    stampLabel_ = control<QLabel>(this, QStringLiteral("stampLabel"), twipsRect(4800, 360, 3135, 255),
                                  sansFont(mediumPixels, true));
    stampLabel_->setToolTip(windowtext::stampToolTip());
    auto* messageCaption =
        control<QLabel>(this, QStringLiteral("messageCaption"), twipsRect(5160, 960, 1095, 255), plain);
    messageCaption->setText(windowtext::textMessageLabel());
    messageBox_ = valueBox(this, QStringLiteral("messageBox"), twipsRect(6720, 960, 1935, 285),
                           sansFont(smallPixels, true), false);
    // The only editable box is drawn white, unlike the read-only value boxes.
    windowstyle::setBaseColor(messageBox_, windowstyle::valueBoxWhite);

    // Captions and units are set once here; the values arrive only through showState.
    setChannelCaptions();
    connect(buttons, &QButtonGroup::idClicked, this, &StatusPanel::channelClicked);
}

void StatusPanel::setChannelCaptions()
{
    for (int i = 0; i < ChannelCount; ++i) {
        captionLabels_[i]->setText(channelCaption(i));
        unitLabels_[i]->setText(channelUnit(i));
    }
}

QString StatusPanel::caption(int channel) const
{
    // Returns the text the label shows, as channelCaption gave it.
    return captionLabels_[channel]->text();
}

QString StatusPanel::unit(int channel) const
{
    return unitLabels_[channel]->text();
}

void StatusPanel::markSelectedChannel(int channel)
{
    // The group lets only one button be checked, so this unchecks the others. Setting it from code
    // emits no click, and channelClicked is not called back.
    channelButtons_[channel]->setChecked(true);
    for (int i = 0; i < ChannelCount; ++i)
        windowstyle::setBaseColor(valueBoxes_[i],
                                  i == channel ? windowstyle::selectedValueBox : windowstyle::valueBoxWhite);
}

void StatusPanel::showState(const StatusPanelState& state, bool everything)
{
    // With everything false, a value whose text equals the one shown, say "12.40" twice, leaves
    // its box untouched. With everything true, all texts are set again and recorded.
    const auto update = [everything](QString& shown, const QString& text, auto show) {
        if (text == shown && !everything)
            return;
        shown = text;
        show(text);
    };
    for (int i = 0; i < ChannelCount; ++i)
        update(shownValues_[i], state.valueText(i), [&](const QString& text) { showFromStart(valueBoxes_[i], text); });
    update(shownMessage_, state.messageText(), [&](const QString& text) { showFromStart(messageBox_, text); });
    update(shownStamp_, state.stampText(), [&](const QString& text) { setStampText(text); });
}

void StatusPanel::setStampText(const QString& stamp)
{
    // A stamp begins with the command byte, character 9; as a tab it would push the text out of the label.
    stampLabel_->setText(QString(stamp).replace(QLatin1Char('\t'), QLatin1Char(' ')));
}

}  // namespace tuvrak
