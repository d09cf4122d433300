#pragma once

#include <QLabel>

namespace tuvrak {

// One line of text that keeps both its ends readable: what does not fit is left out in the middle,
// and the whole text is the tooltip. For status lines that name long paths and URLs.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString fullText_;
};

}  // namespace tuvrak
