#pragma once

#include <QObject>

class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;

namespace tuvrak {

class ElidedLabel;

// The window's bottom row: the screenshot button "S", the status line, the "#n / count" position and
// the record navigator.
// The position box grows to the left into the status line when a count does not fit; a status
// too long for its line is shortened in the middle, the whole of it in the tooltip.
class StatusRow : public QObject {
    Q_OBJECT

public:
    explicit StatusRow(QWidget* client);

    QPushButton* screenshotButton() const { return screenshotButton_; }
    void setStatusLine(const QString& text);
    QString statusLine() const;
    // A load's records: the navigator goes up to count (at least 1) and is usable.
    void showCount(int count);
    void showPosition(int count);

signals:
    void recordChosen(int record);

private:
    QPushButton* screenshotButton_ = nullptr;
    ElidedLabel* statusLine_ = nullptr;
    QLineEdit* positionBox_ = nullptr;
    QScrollBar* recordNavigator_ = nullptr;
};

}  // namespace tuvrak
