#include "window/history_chart.h"

#include "chart/time_ticks.h"
#include "chart/wheel_zoom.h"
#include "telemetry/channels.h"
#include "window/window_style.h"
#include "window/window_texts.h"

#include <QEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace tuvrak {

namespace {
constexpr int TickLength = 4;
constexpr int TextGap = 3;
constexpr int PaneGap = 8;
constexpr int RightMargin = 16;
constexpr int TimeLabelGap = 12;    // free pixels between neighbouring time labels
constexpr double MarkerSlot = 8;    // a line gets point markers while its columns are this far apart
constexpr double DenseSpread = 3;   // columns closer than this are drawn as bands
constexpr double LineWidth = 1.5;
constexpr double MarkerRadius = 2.5;
constexpr double PointerReach = 6;  // pixels around the pointer where a frame counts as pointed at

const QColor plotBackground(255, 255, 255);
const QColor gridColour(228, 228, 228);
const QColor axisColour(96, 96, 96);
const QColor textColour(48, 48, 48);
const std::array<QColor, ChannelCount> channelColours = {QColor(0, 0, 0), QColor(20, 70, 170), QColor(190, 60, 30),
                                                         QColor(30, 130, 60)};

int rounded(double v)
{
    return static_cast<int>(std::lround(v));
}

// The widest value tick text the panes need: the calibrated ranges stay within these digits.
QString widestValueText()
{
    return QStringLiteral("-0000.00");
}
}  // namespace

HistoryChart::HistoryChart(qint64 passGapMs, QWidget* parent)
    : QWidget(parent)
    , panes_(passGapMs)
{
    setFont(windowstyle::sansFont(windowstyle::smallPixels));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setMinimumSize(320, 200);
    layOut();
}

QSize HistoryChart::sizeHint() const
{
    return {900, 560};
}

void HistoryChart::setChannels(const std::vector<int>& channels)
{
    panes_.setChannels(channels);
    update();
}

void HistoryChart::setExtent(std::optional<TimeRange> extent)
{
    const TimeRange before = panes_.view();
    panes_.setExtent(extent);
    changeView(before);
}

void HistoryChart::showRange(TimeRange range)
{
    const TimeRange before = panes_.view();
    panes_.showRange(range);
    changeView(before);
}

void HistoryChart::showAll()
{
    const TimeRange before = panes_.view();
    panes_.showAll();
    changeView(before);
}

void HistoryChart::changeView(TimeRange before)
{
    update();
    if (panes_.view() != before)
        emit viewChanged();
}

void HistoryChart::setColumns(int channel, std::vector<TimeColumn> columns)
{
    panes_.setColumns(channel, std::move(columns));
    update();
}

void HistoryChart::clearColumns()
{
    panes_.clearColumns();
    update();
}

void HistoryChart::layOut()
{
    const QFontMetrics metrics = fontMetrics();
    PaneMetrics m;
    m.titleHeight = metrics.height() + TextGap;
    m.axisHeight = TickLength + TextGap + 2 * metrics.height() + TextGap;
    m.leftMargin = metrics.horizontalAdvance(widestValueText()) + TickLength + 2 * TextGap;
    m.rightMargin = RightMargin;
    m.paneGap = PaneGap;
    panes_.setArea(rect().adjusted(0, TextGap, 0, 0), m);
}

void HistoryChart::resizeEvent(QResizeEvent* event)
{
    const int before = panes_.columnCount();
    layOut();
    QWidget::resizeEvent(event);
    // More or fewer pixel columns: the view's columns are asked for again.
    if (panes_.columnCount() != before)
        emit viewChanged();
}

void HistoryChart::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        layOut();
    QWidget::changeEvent(event);
}

void HistoryChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPanes(painter);
}

void HistoryChart::paintPanes(QPainter& painter) const
{
    painter.fillRect(rect(), plotBackground);
    painter.setFont(font());
    if (!panes_.extent()) {
        painter.setPen(textColour);
        painter.drawText(rect(), Qt::AlignCenter, windowtext::historyEmpty());
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    const TimeRange view = panes_.view();
    const TimeTicks ticks =
        timeTicks(view.fromMs, view.toMs, panes_.timeAxisRect().width(), TimeLabelGap,
                  [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }, texts_);
    for (int pane = 0; pane < panes_.paneCount(); ++pane)
        drawPane(painter, pane, ticks);
    drawTimeAxis(painter, ticks);
}

void HistoryChart::drawPane(QPainter& painter, int pane, const TimeTicks& ticks) const
{
    const QFontMetrics metrics = fontMetrics();
    const QRect plot = panes_.plotRect(pane);
    const int channel = panes_.channel(pane);
    painter.setPen(textColour);
    painter.drawText(panes_.titleRect(pane), Qt::AlignLeft | Qt::AlignVCenter, windowtext::paneTitle(channel));

    const ValueAxis axis = paneAxis(pane);
    const ValueScale values(axis, plot.top(), plot.bottom());
    for (int i = 0; i < axis.tickCount(); ++i) {
        const int y = rounded(values.y(axis.tick(i)));
        painter.setPen(gridColour);
        painter.drawLine(plot.left() + 1, y, plot.right(), y);
        painter.setPen(axisColour);
        painter.drawLine(plot.left() - TickLength, y, plot.left(), y);
        painter.setPen(textColour);
        const QRect box(0, y - metrics.height() / 2, plot.left() - TickLength - TextGap, metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, axis.tickText(i, texts_.locale()));
    }
    const TimeScale times = panes_.timeScale();
    painter.setPen(gridColour);
    for (const TimeTick& tick : ticks.ticks) {
        const int x = rounded(times.x(double(tick.ms)));
        painter.drawLine(x, plot.top() + 1, x, plot.bottom() - 1);
    }
    painter.setPen(axisColour);
    painter.drawRect(plot.adjusted(0, 0, -1, -1));

    Trace trace;
    for (const std::vector<TimeColumn>& run : panes_.lineRuns(pane))
        traceRun(trace, run, times, values);
    // Three calls a pane whatever the frames: painting is bound by the calls, not the pixels.
    const QColor colour = channelColours[static_cast<size_t>(channel)];
    painter.save();
    painter.setClipRect(plot);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRects(trace.bands.data(), static_cast<int>(trace.bands.size()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, LineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLines(trace.lines.data(), static_cast<int>(trace.lines.size()));
    for (const QPointF& point : trace.points)
        painter.drawEllipse(point, MarkerRadius, MarkerRadius);
    painter.restore();
}

void HistoryChart::traceRun(Trace& trace, const std::vector<TimeColumn>& run, const TimeScale& times,
                            const ValueScale& values) const
{
    const double spread = run.size() > 1
                              ? (times.x(run.back().middleMs()) - times.x(run.front().middleMs())) / double(run.size() - 1)
                              : 0;
    if (spread < DenseSpread) {
        // Columns side by side (or one alone): each a band from its min to its max, reaching to
        // where the column before left off, so the line has no holes and no spike is hidden.
        const TimeColumn* previous = nullptr;
        for (const TimeColumn& c : run) {
            const double low = previous ? std::min(c.min, previous->max) : c.min;
            const double high = previous ? std::max(c.max, previous->min) : c.max;
            const double x = times.x(c.middleMs());
            const double top = values.y(high) - LineWidth / 2;
            trace.bands.emplace_back(x - LineWidth / 2, top, LineWidth, values.y(low) + LineWidth / 2 - top);
            previous = &c;
        }
        return;
    }
    // Frames apart: a line from column to column, joined where the one comes nearest the other,
    // each column's range upright, and points where they stand far enough apart to be told apart.
    const TimeColumn* previous = nullptr;
    for (const TimeColumn& c : run) {
        const double x = times.x(c.middleMs());
        if (c.max > c.min)
            trace.lines.emplace_back(x, values.y(c.min), x, values.y(c.max));
        if (previous) {
            const double middle = (c.min + c.max) / 2;
            const double previousMiddle = (previous->min + previous->max) / 2;
            trace.lines.emplace_back(times.x(previous->middleMs()),
                                     values.y(std::clamp(middle, previous->min, previous->max)), x,
                                     values.y(std::clamp(previousMiddle, c.min, c.max)));
        }
        if (spread >= MarkerSlot)
            trace.points.emplace_back(x, values.y((c.min + c.max) / 2));
        previous = &c;
    }
}

ValueAxis HistoryChart::paneAxis(int pane) const
{
    // Ticks two text lines apart.
    return panes_.valueAxis(pane, std::max(2, panes_.plotRect(pane).height() / (2 * fontMetrics().height()) + 1));
}

void HistoryChart::drawTimeAxis(QPainter& painter, const TimeTicks& ticks) const
{
    const QFontMetrics metrics = fontMetrics();
    const QRect axis = panes_.timeAxisRect();
    const TimeScale times = panes_.timeScale();
    const int textTop = axis.top() + TickLength + TextGap;
    for (const TimeTick& tick : ticks.ticks) {
        const int x = rounded(times.x(double(tick.ms)));
        painter.setPen(axisColour);
        painter.drawLine(x, axis.top(), x, axis.top() + TickLength);
        painter.setPen(textColour);
        const int width = metrics.horizontalAdvance(tick.text) + 2;
        painter.drawText(QRect(x - width / 2, textTop, width, metrics.height()), Qt::AlignCenter, tick.text);
    }
    painter.drawText(QRect(axis.left(), textTop + metrics.height(), axis.width(), metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, ticks.caption);
}

void HistoryChart::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const TimeRange before = panes_.view();
    panes_.zoomAt(event->position().x(), event->angleDelta().y() / WheelNotch);
    changeView(before);
}

void HistoryChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !panes_.extent()) {
        QWidget::mousePressEvent(event);
        return;
    }
    panes_.startDrag(event->position().x());
    setCursor(Qt::ClosedHandCursor);
}

void HistoryChart::mouseMoveEvent(QMouseEvent* event)
{
    if (!panes_.dragging()) {
        pointAt(event->position());
        return;
    }
    const TimeRange before = panes_.view();
    panes_.dragTo(event->position().x());
    changeView(before);
}

void HistoryChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (!panes_.dragging() || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    panes_.endDrag();
    unsetCursor();
}

void HistoryChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    showAll();
}

void HistoryChart::leaveEvent(QEvent* event)
{
    emit pointerAway();
    QWidget::leaveEvent(event);
}

void HistoryChart::pointAt(QPointF position)
{
    const int pane = panes_.paneAt(position.toPoint());
    const std::optional<TimeColumn> column =
        pane >= 0 ? panes_.columnNear(pane, position.x(), PointerReach) : std::nullopt;
    if (!column) {
        emit pointerAway();
        return;
    }
    const QRect plot = panes_.plotRect(pane);
    const ValueScale values(paneAxis(pane), plot.top(), plot.bottom());
    emit pointerNear(panes_.channel(pane), *column, values.value(position.y()));
}

}  // namespace tuvrak
