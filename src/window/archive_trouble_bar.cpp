/*
 * A framed bar that explains why the archive cannot be read. It pairs a wrapping, selectable label
 * with a retry button, whose click is passed on as retryAsked. The bar starts hidden, and
 * showTrouble both sets the text and shows or hides the bar.
 */
#include "window/archive_trouble_bar.h"

#include "window/window_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tuvrak {

ArchiveTroubleBar::ArchiveTroubleBar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("archiveTrouble"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    reason_ = new QLabel;
    reason_->setObjectName(QStringLiteral("archiveTroubleReason"));
    reason_->setWordWrap(true);
    // Plain text, so any markup-like characters in the reason appear exactly as written.
    reason_->setTextFormat(Qt::PlainText);
    reason_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(reason_, 1);
    auto* retry = new QPushButton(windowtext::retryButton());
    retry->setObjectName(QStringLiteral("retryButton"));
    connect(retry, &QPushButton::clicked, this, &ArchiveTroubleBar::retryAsked);
    layout->addWidget(retry);
    hide();
}

void ArchiveTroubleBar::showTrouble(const QString& reason)
{
    reason_->setText(reason.isEmpty() ? QString() : windowtext::archiveUnreadable(reason));
    setVisible(!reason.isEmpty());
}

}  // namespace tuvrak
