#pragma once

#include "history/pass_overlay.h"
#include "telemetry/value_text.h"

#include <QWidget>

class QPainter;

namespace tuvrak {

// Passes laid over each other at their start, in a window of its own that is not modal: a pane
// per channel, a line per pass over the seconds since its start, a legend naming each pass
// (station and start, UTC) in its colour.
class PassCompareView : public QWidget {
    Q_OBJECT

public:
    explicit PassCompareView(QWidget* parent = nullptr);

    void showOverlay(const PassOverlay& overlay);
    const PassOverlay& overlay() const { return overlay_; }
    // Each pass's colour, in the overlay's order.
    static QColor passColour(int pass);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The plots span the overlay's seconds exactly; the ticks stand on round seconds within.
    struct SecondsAxis {
        ValueRange span;
        ValueAxis ticks;
        double x(QRect plot, double seconds) const;
    };
    int drawLegend(QPainter& painter) const;
    void drawPane(QPainter& painter, int channel, QRect plot, const SecondsAxis& seconds) const;
    void drawSecondsAxis(QPainter& painter, QRect axis, const SecondsAxis& seconds) const;

    PassOverlay overlay_;
    ValueText texts_;
};

}  // namespace tuvrak
