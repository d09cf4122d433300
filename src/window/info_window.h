#pragma once

#include <QWidget>

namespace tuvrak {

// The Info window: program name, version line, a picture and the warranty disclaimer. It deletes
// itself when closed, so that showing it again loads it afresh; Esc closes it.
class InfoWindow : public QWidget {
    Q_OBJECT

public:
    explicit InfoWindow(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tuvrak
