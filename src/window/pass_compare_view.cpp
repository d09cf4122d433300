/*
 * Draws several passes laid over one another: a colour legend at the top, one stacked pane per
 * channel, and a single seconds axis at the bottom. showOverlay stores the data and a locale-bound
 * ValueText, then asks for a repaint. paintEvent works out the whole layout from the font metrics
 * and the widget size on every paint. All panes share one SecondsAxis, so a given second lands at
 * the same x in every pane, while each pane scales its own values. Passes take colours by index,
 * wrapping after eight.
 */
#include "window/pass_compare_view.h"

#include "chart/value_view.h"

#include "window/window_style.h"
#include "window/window_texts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace tuvrak {

namespace {
constexpr int Gap = 6;
constexpr int TickLength = 4;
constexpr int SwatchWidth = 24;
constexpr int RightMargin = 16;
constexpr double LineWidth = 1.5;
// One seconds label per 90 pixels: a 720 pixel plot asks niceValueAxis for 8 ticks.
constexpr int PixelsPerSecondsTick = 90;

// Told apart on screen and in print; a ninth pass takes the first colour again.
const std::array<QColor, 8> passColours = {QColor(20, 70, 170),  QColor(210, 90, 20),  QColor(30, 140, 60),
                                           QColor(150, 40, 160), QColor(120, 80, 40),  QColor(220, 40, 90),
                                           QColor(0, 140, 150),  QColor(110, 110, 110)};

int rounded(double v)
{
    return static_cast<int>(std::lround(v));
}

}  // namespace

double PassCompareView::SecondsAxis::x(QRect plot, double seconds) const
{
    // Maps span.min to plot.left and span.max to the last pixel column. With left 80, width 601
    // and a span of 0 to 300, 150 s lands at 80 + 0.5 × 600 = 380. The span must not be empty,
    // which paintEvent ensures.
    return plot.left() + (seconds - span.min) / (span.max - span.min) * (plot.width() - 1);
}

PassCompareView::PassCompareView(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("passCompareView"));
    setWindowTitle(windowtext::compareCaption());
    setFont(windowstyle::sansFont(windowstyle::smallPixels));
    // paintEvent fills the whole rectangle first, so Qt can skip erasing the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(360, 240);
}

QSize PassCompareView::sizeHint() const
{
    return {900, 600};
}

QColor PassCompareView::passColour(int pass)
{
    // Index 8, the ninth pass, wraps to colour 0.
    return passColours[size_t(pass) % passColours.size()];
}

void PassCompareView::showOverlay(const PassOverlay& overlay)
{
    overlay_ = overlay;
    // Rebuilt with each overlay so that tick and pass texts follow the widget's current locale.
    texts_ = ValueText(locale());
    update();
}

void PassCompareView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), windowstyle::plotPaper);
    painter.setFont(font());
    const QFontMetrics metrics = fontMetrics();
    // The legend is drawn even when there are no channels; its bottom is where the first pane
    // starts.
    const int legendBottom = drawLegend(painter);
    const int channels = int(overlay_.channels().size());
    if (channels == 0)
        return;
    // The left margin fits the widest expected value label plus the tick and gaps on both sides.
    const int left = metrics.horizontalAdvance(QStringLiteral("-0000.00")) + TickLength + 2 * Gap;
    // Tick, gap, two text rows (tick labels, then the caption), gap.
    const int axisHeight = TickLength + Gap + 2 * metrics.height() + Gap;
    // Panes share the height left over but keep at least three text rows each; for example, 600 −
    // 60 − 50 over 3 channels gives 163.
    const int paneHeight = std::max((height() - legendBottom - axisHeight) / channels, 3 * metrics.height());
    const int width = std::max(this->width() - left - RightMargin, 1);
    SecondsAxis seconds{overlay_.seconds(), {}};
    // Keeps max at least one second above min, so x() never divides by zero.
    seconds.span.max = std::max(seconds.span.max, seconds.span.min + 1);
    seconds.ticks = niceValueAxis(seconds.span.min, seconds.span.max, std::max(2, width / PixelsPerSecondsTick));
    for (int i = 0; i < channels; ++i) {
        const int top = legendBottom + i * paneHeight;
        painter.setPen(windowstyle::plotText);
        const int channel = overlay_.channels()[size_t(i)];
        painter.drawText(QRect(left, top, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         windowtext::paneTitle(channel));
        // The plot starts below the pane's title row, half a gap down, and gives back a gap in
        // height.
        const QRect plot(left, top + metrics.height() + Gap / 2, width, paneHeight - metrics.height() - Gap);
        drawPane(painter, channel, plot, seconds);
    }
    drawSecondsAxis(painter, QRect(left, legendBottom + channels * paneHeight - Gap / 2, width, axisHeight), seconds);
}

int PassCompareView::drawLegend(QPainter& painter) const
{
    // One row per pass: its colour and its name.
    const QFontMetrics metrics = fontMetrics();
    int y = Gap;
    for (size_t pass = 0; pass < overlay_.passes().size(); ++pass) {
        const int middle = y + metrics.height() / 2;
        painter.setPen(QPen(passColour(int(pass)), 2 * LineWidth));
        painter.drawLine(Gap, middle, Gap + SwatchWidth, middle);
        painter.setPen(windowstyle::plotText);
        painter.drawText(QRect(2 * Gap + SwatchWidth, y, width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         PassOverlay::passName(overlay_.passes()[pass], texts_));
        y += metrics.height();
    }
    // With no passes this returns 2 × Gap, that is 12.
    return y + Gap;
}

void PassCompareView::drawPane(QPainter& painter, int channel, QRect plot, const SecondsAxis& seconds) const
{
    const QFontMetrics metrics = fontMetrics();
    const std::optional<ValueRange> range = overlay_.values(channel);
    // About one value tick per two text rows: a 200 pixel plot with 15 pixel text allows 200 / 30
    // + 1 = 7.
    const int maxTicks = std::max(2, plot.height() / (2 * metrics.height()) + 1);
    // A channel with no range gets an empty axis, so no value grid or labels are drawn.
    const ValueAxis values = range ? channelValueAxis(channel, *range, maxTicks) : ValueAxis{};
    const ValueScale valueScale(values, plot.top(), plot.bottom());
    const auto x = [&](double s) { return seconds.x(plot, s); };
    for (int i = 0; i < values.tickCount(); ++i) {
        const int y = rounded(valueScale.y(values.tick(i)));
        painter.setPen(windowstyle::plotGrid);
        painter.drawLine(plot.left() + 1, y, plot.right(), y);
        painter.setPen(windowstyle::plotText);
        painter.drawText(QRect(0, y - metrics.height() / 2, plot.left() - TickLength - Gap, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, values.tickText(i, texts_.locale()));
    }
    painter.setPen(windowstyle::plotGrid);
    for (int i = 0; i < seconds.ticks.tickCount(); ++i) {
        const double tick = seconds.ticks.tick(i);
        // Ticks that fall outside the span are skipped, so no grid line lands beyond the plot
        // edges.
        if (tick < seconds.span.min || tick > seconds.span.max)
            continue;
        const int at = rounded(x(tick));
        painter.drawLine(at, plot.top() + 1, at, plot.bottom() - 1);
    }
    painter.setPen(windowstyle::plotAxis);
    painter.drawRect(plot.adjusted(0, 0, -1, -1));

    painter.save();
    // Clipping keeps lines that run past the value range out of the neighbouring panes and the
    // margins.
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (size_t pass = 0; pass < overlay_.passes().size(); ++pass) {
        QPainterPath line;
        for (const OverlayPoint& point : overlay_.points(int(pass), channel)) {
            // Each point is drawn at the midpoint of its min and max: 2 and 4 plot at 3.
            const QPointF at(x(point.seconds), valueScale.y((point.min + point.max) / 2));
            // The first point starts the path and the rest extend it; a pass with no points leaves
            // an empty path that draws nothing.
            if (line.elementCount() == 0)
                line.moveTo(at);
            else
                line.lineTo(at);
        }
        painter.setPen(QPen(passColour(int(pass)), LineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(line);
    }
    painter.restore();
}

void PassCompareView::drawSecondsAxis(QPainter& painter, QRect axis, const SecondsAxis& seconds) const
{
    const QFontMetrics metrics = fontMetrics();
    const int textTop = axis.top() + TickLength + Gap / 2;
    for (int i = 0; i < seconds.ticks.tickCount(); ++i) {
        const double tick = seconds.ticks.tick(i);
        if (tick < seconds.span.min || tick > seconds.span.max)
            continue;
        // The axis rectangle has the same left and width as the plots, so these ticks line up with
        // the panes' grid lines.
        const int at = rounded(seconds.x(axis, tick));
        painter.setPen(windowstyle::plotAxis);
        painter.drawLine(at, axis.top(), at, axis.top() + TickLength);
        painter.setPen(windowstyle::plotText);
        const QString text = seconds.ticks.tickText(i, texts_.locale());
        // The two pixels of padding keep the centred label from being clipped at its edges.
        const int width = metrics.horizontalAdvance(text) + 2;
        painter.drawText(QRect(at - width / 2, textTop, width, metrics.height()), Qt::AlignCenter, text);
    }
    // The caption goes on the second text row, under the tick labels.
    painter.drawText(QRect(axis.left(), textTop + metrics.height(), axis.width(), metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, windowtext::secondsSinceStart());
}

}  // namespace tuvrak
