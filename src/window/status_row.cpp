#include "window/status_row.h"

#include "window/elided_label.h"
#include "window/twips.h"
#include "window/window_style.h"
#include "window/window_texts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace tuvrak {

namespace {
constexpr QRect statusLineRect = twipsRect(720, 6480, 7215, 285);
constexpr QRect positionBoxRect = twipsRect(8160, 6480, 975, 285);

// Object names let tests find the boxes.
QLineEdit* borderlessBox(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setFocusPolicy(Qt::NoFocus);
    windowstyle::setBaseColor(box, windowstyle::background);
    return box;
}
}  // namespace

StatusRow::StatusRow(QWidget* client)
    : QObject(client)
{
    screenshotButton_ = new QPushButton(windowtext::screenshotButton(), client);
    screenshotButton_->setObjectName(QStringLiteral("screenshotButton"));
    screenshotButton_->setGeometry(twipsRect(120, 6480, 495, 315));
    screenshotButton_->setToolTip(windowtext::screenshotToolTip());
    statusLine_ = new ElidedLabel(client);
    statusLine_->setObjectName(QStringLiteral("statusLine"));
    statusLine_->setGeometry(statusLineRect);
    statusLine_->setIndent(2);
    windowstyle::setTextColor(statusLine_, windowstyle::captionGrey);
    positionBox_ = borderlessBox(client, "positionBox", positionBoxRect);
    positionBox_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    recordNavigator_ = new QScrollBar(Qt::Horizontal, client);
    recordNavigator_->setObjectName(QStringLiteral("recordNavigator"));
    recordNavigator_->setGeometry(twipsRect(9240, 6480, 1335, 375));
    recordNavigator_->setRange(1, 1);
    recordNavigator_->setValue(1);
    recordNavigator_->setEnabled(false);
    connect(recordNavigator_, &QScrollBar::valueChanged, this, &StatusRow::recordChosen);
}

void StatusRow::setStatusLine(const QString& text)
{
    statusLine_->setFullText(text);
}

QString StatusRow::statusLine() const
{
    return statusLine_->fullText();
}

void StatusRow::showCount(int count)
{
    recordNavigator_->setEnabled(true);
    showPosition(count);
    // The navigator cannot go below its minimum of 1, so an empty load keeps it at 1 and shows "#1 / 0".
    recordNavigator_->setMaximum(std::max(count, recordNavigator_->minimum()));
}

void StatusRow::showPosition(int count)
{
    const QString text = windowtext::position(recordNavigator_->value(), count);
    // Counts of millions do not fit the design's box; it grows to the left into the status line
    // rather than cut off the position.
    constexpr int textMargins = 8;
    const int needed = positionBox_->fontMetrics().horizontalAdvance(text) + textMargins;
    const int extra = std::clamp(needed - positionBoxRect.width(), 0, statusLineRect.width() / 2);
    const QRect box = positionBoxRect.adjusted(-extra, 0, 0, 0);
    positionBox_->setGeometry(box);
    QRect line = statusLineRect;
    line.setRight(std::min(line.right(), box.left() - 1));
    statusLine_->setGeometry(line);
    positionBox_->setText(text);
}

}  // namespace tuvrak
