#pragma once

#include <QFrame>

class QLabel;

namespace tuvrak {

// Over the history while its archive cannot be read: why, and a button to try again.
class ArchiveTroubleBar : public QFrame {
    Q_OBJECT

public:
    explicit ArchiveTroubleBar(QWidget* parent = nullptr);

    // Shows the reason; an empty one hides the bar.
    void showTrouble(const QString& reason);

signals:
    void retryAsked();

private:
    QLabel* reason_ = nullptr;
};

}  // namespace tuvrak
