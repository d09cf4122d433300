/*
 * Draws a PaneStack's panes, value axes and shared time axis, and turns wheel, drag, click and
 * hover into PaneStack calls. Painting runs in two layers: paintPanes renders into panesPicture_,
 * which is rebuilt only after redraw() clears panesDrawn_, while the zoom box, crosshair and
 * read-out are painted over that picture on every paint. Calls that may move the time view first
 * keep the view as it was, then go through changeView. Value-axis zooms and drags only redraw, and
 * paintPicture reuses paintPanes beneath a title and legend.
 */
#include "window/history_chart.h"

#include "chart/time_ticks.h"
#include "chart/wheel_zoom.h"
#include "telemetry/channels.h"
#include "window/window_style.h"
#include "window/window_texts.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QLineF>
#include <QMenu>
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
constexpr int TimeLabelGap = 12;  // free pixels between neighbouring time labels
constexpr double MarkerSlot = 8;  // a line gets point markers while its columns are this far apart
constexpr double DenseSpread = 3;  // columns closer than this are drawn as bands
constexpr double LineWidth = 1.5;
constexpr double MarkerRadius = 2.5;
// Pixels around the crosshair where a pane looks for its frames: a channel that the frame under the
// pointer lacks is read from frames this near.
constexpr double PointerReach = 24;
constexpr int PointerGap = 14;  // between the pointer and its read-out

const QColor crosshairColour(80, 80, 80);
const QColor boxColour(20, 70, 170, 48);
const QColor fixedColour(200, 120, 0);
constexpr int FixedMarkWidth = 3;
const QColor readoutBackground(255, 255, 240, 235);
const std::array<QColor, ChannelCount> channelColours = {QColor(0, 0, 0), QColor(20, 70, 170), QColor(190, 60, 30),
                                                         QColor(30, 130, 60)};

// Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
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

// passGapMs goes straight to the PaneStack; the empty text starts from windowtext::historyEmpty()
// until setEmptyText replaces it.
HistoryChart::HistoryChart(qint64 passGapMs, QWidget* parent)
    : QWidget(parent)
    , panes_(passGapMs)
    , emptyText_(windowtext::historyEmpty())
{
    setFont(windowstyle::sansFont(windowstyle::smallPixels));
    // Every paint first copies a widget-sized picture over the whole area, so Qt need not clear
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events arrive without a button held, so the crosshair can follow a hovering pointer.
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
    redraw();
}

void HistoryChart::setExtent(std::optional<TimeRange> extent)
{
    // The view before the call is kept so changeView can compare; the same pattern runs through
    // showRange, showAll, follow, centreOn, the time zoom, the pan and the box zoom.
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

void HistoryChart::follow(bool newest)
{
    const TimeRange before = panes_.view();
    if (newest)
        panes_.showNewest();
    else
        panes_.stopFollowing();
    changeView(before);
}

void HistoryChart::centreOn(qint64 ms)
{
    const TimeRange before = panes_.view();
    panes_.centreOn(ms);
    changeView(before);
}

// Redraws in every case, but signals only when the view differs from before, so an unchanged view
// sets off no new request for columns.
void HistoryChart::changeView(TimeRange before)
{
    redraw();
    if (panes_.view() != before)
        emit viewChanged();
}

void HistoryChart::setColumns(int channel, std::vector<TimeColumn> columns)
{
    panes_.setColumns(channel, std::move(columns));
    redraw();
}

void HistoryChart::clearColumns()
{
    panes_.clearColumns();
    redraw();
}

void HistoryChart::setEmptyText(const QString& text)
{
    emptyText_ = text;
    redraw();
}

// Derives the pane metrics from the font: with a 12 px line height, a title is 15 px tall and the
// time axis 4 + 3 + 24 + 3 = 34 px, room for tick labels and a caption line.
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
    if (event->type() == QEvent::FontChange) {
        layOut();
        redraw();
    }
    QWidget::changeEvent(event);
}

void HistoryChart::redraw()
{
    // Clearing the flag is what makes paintEvent rebuild panesPicture_; update alone would copy
    // the stale picture back.
    panesDrawn_ = false;
    update();
}

void HistoryChart::paintEvent(QPaintEvent*)
{
    // The panes change with the view and the archive's answers; the crosshair moves with every
    // pointer move and is drawn over the panes as they were drawn last.
    const qreal ratio = devicePixelRatioF();
    // Rebuilt also when the size or the screen's pixel ratio changed: a 900 by 560 widget at ratio
    // 2 needs an 1800 by 1120 pixmap.
    if (!panesDrawn_ || panesPicture_.size() != size() * ratio) {
        panesPicture_ = QPixmap(size() * ratio);
        panesPicture_.setDevicePixelRatio(ratio);
        QPainter picture(&panesPicture_);
        paintPanes(picture);
        panesDrawn_ = true;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, panesPicture_);
    // Without an extent the picture holds only the empty text, so no box or crosshair is drawn.
    if (!panes_.extent())
        return;
    if (const auto box = panes_.box()) {
        // The drag may run leftwards: with ends 300 and 120 the box starts at 120 and is 180 wide.
        const auto [from, to] = std::minmax(box->first, box->second);
        const QRect axis = panes_.timeAxisRect();
        // The box spans from the first plot's top down to the time axis, across every pane.
        painter.fillRect(QRectF(from, panes_.plotRect(0).top(), to - from, axis.top() - panes_.plotRect(0).top()),
                         boxColour);
    }
    drawCrosshair(painter);
    if (!readout_.isEmpty())
        emit readoutPainted();
}

void HistoryChart::setReadout(const QStringList& lines)
{
    readout_ = lines;
    update();
}

void HistoryChart::drawCrosshair(QPainter& painter) const
{
    if (!crosshair_)
        return;
    const int x = rounded(*crosshair_);
    painter.setPen(QPen(crosshairColour, 1, Qt::DashLine));
    for (int pane = 0; pane < panes_.paneCount(); ++pane) {
        const QRect plot = panes_.plotRect(pane);
        painter.drawLine(x, plot.top() + 1, x, plot.bottom() - 1);
    }
    if (readout_.isEmpty())
        return;
    // Beside the pointer, on the side with room, never off the widget.
    const QFontMetrics metrics = fontMetrics();
    int textWidth = 0;
    for (const QString& line : readout_)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // Padding of two gaps left and right, one above and below: three lines of 12 px with 3 px gaps
    // give a box 42 px tall.
    const QSize box(textWidth + 4 * TextGap, int(readout_.size()) * metrics.height() + 2 * TextGap);
    const int right = x + PointerGap + box.width();
    // Placed right of the pointer if it fits: on a 900 px widget with x = 850 and a 120 px box,
    // the right edge would be 984, so the box goes to 850 - 14 - 120 = 716.
    const int left = right <= width() ? x + PointerGap : x - PointerGap - box.width();
    // The upper bound is held at zero or more, so std::clamp keeps a valid range even when the box
    // is taller than the widget.
    const int top = std::clamp(rounded(pointer_.y()) + PointerGap, 0, std::max(0, height() - box.height()));
    // A box forced left near the left edge is pushed back to x = 0.
    const QRect frame(QPoint(std::max(0, left), top), box);
    painter.setPen(windowstyle::plotAxis);
    painter.setBrush(readoutBackground);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(windowstyle::plotText);
    for (int i = 0; i < readout_.size(); ++i) {
        painter.drawText(QRect(frame.left() + 2 * TextGap, frame.top() + TextGap + i * metrics.height(), textWidth + 2,
                               metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, readout_[i]);
    }
}

void HistoryChart::paintPanes(QPainter& painter) const
{
    painter.fillRect(rect(), windowstyle::plotPaper);
    painter.setFont(font());
    if (!panes_.extent()) {
        painter.setPen(windowstyle::plotText);
        painter.drawText(rect(), Qt::AlignCenter, emptyText_);
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    const TimeRange view = panes_.view();
    // The ticks are worked out once for the time axis's width and shared by every pane's grid and
    // by the axis, so their lines meet.
    const TimeTicks ticks = timeTicks(
        view.fromMs, view.toMs, panes_.timeAxisRect().width(), TimeLabelGap,
        [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }, texts_);
    for (int pane = 0; pane < panes_.paneCount(); ++pane)
        drawPane(painter, pane, ticks);
    drawTimeAxis(painter, ticks);
}

// A title line and a legend line with a gap above, between and below: a 12 px line height and 3 px
// gaps give 33 px.
int HistoryChart::pictureHeaderHeight() const
{
    return 2 * fontMetrics().height() + 3 * TextGap;
}

QSize HistoryChart::pictureSize() const
{
    return size() + QSize(0, pictureHeaderHeight());
}

void HistoryChart::paintPicture(QPainter& painter, const QString& title) const
{
    const QFontMetrics metrics = fontMetrics();
    const int header = pictureHeaderHeight();
    painter.fillRect(QRect(0, 0, width(), header), windowstyle::plotPaper);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(windowstyle::plotText);
    const int left = panes_.timeAxisRect().left();
    painter.drawText(QRect(left, TextGap, width() - left, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setFont(font());
    // The legend: each pane's colour and what it shows.
    int x = left;
    const int y = 2 * TextGap + metrics.height();
    for (int pane = 0; pane < panes_.paneCount(); ++pane) {
        const int channel = panes_.channel(pane);
        const int middle = y + metrics.height() / 2;
        painter.setPen(QPen(channelColours[static_cast<size_t>(channel)], 2 * LineWidth));
        painter.drawLine(x, middle, x + 2 * TickLength * 3, middle);
        x += 2 * TickLength * 3 + TextGap;
        const QString text = windowtext::paneTitle(channel);
        painter.setPen(windowstyle::plotText);
        painter.drawText(QRect(x, y, metrics.horizontalAdvance(text) + 2, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        x += metrics.horizontalAdvance(text) + 4 * TextGap;
    }
    painter.save();
    painter.translate(0, header);
    paintPanes(painter);
    painter.restore();
}

void HistoryChart::drawPane(QPainter& painter, int pane, const TimeTicks& ticks) const
{
    const QFontMetrics metrics = fontMetrics();
    const QRect plot = panes_.plotRect(pane);
    const int channel = panes_.channel(pane);
    painter.setPen(windowstyle::plotText);
    painter.drawText(panes_.titleRect(pane), Qt::AlignLeft | Qt::AlignVCenter, windowtext::paneTitle(channel));

    const ValueAxis axis = paneAxis(pane);
    const ValueScale values = panes_.valueScale(pane, maxValueTicks(pane));
    for (int i = 0; i < axis.tickCount(); ++i) {
        const int y = rounded(values.y(axis.tick(i)));
        // A fixed range's ends round outwards to ticks that lie beyond the plot.
        if (y < plot.top() || y > plot.bottom())
            continue;
        painter.setPen(windowstyle::plotGrid);
        painter.drawLine(plot.left() + 1, y, plot.right(), y);
        painter.setPen(windowstyle::plotAxis);
        painter.drawLine(plot.left() - TickLength, y, plot.left(), y);
        painter.setPen(windowstyle::plotText);
        const QRect box(0, y - metrics.height() / 2, plot.left() - TickLength - TextGap, metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, axis.tickText(i, texts_.locale()));
    }
    const TimeScale times = panes_.timeScale();
    painter.setPen(windowstyle::plotGrid);
    for (const TimeTick& tick : ticks.ticks) {
        const int x = rounded(times.x(double(tick.ms)));
        painter.drawLine(x, plot.top() + 1, x, plot.bottom() - 1);
    }
    painter.setPen(windowstyle::plotAxis);
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    drawFixedMark(painter, pane);

    Trace trace;
    // Every run of the pane adds to one Trace, so bands, strokes and points of all runs are drawn
    // together.
    for (const std::vector<TimeColumn>& run : panes_.lineRuns(pane))
        traceRun(trace, run, times, values);
    // Three calls a pane whatever the frames: painting is bound by the calls, not the pixels.
    const QColor colour = channelColours[static_cast<size_t>(channel)];
    painter.save();
    painter.setClipRect(plot);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRects(trace.bands.data(), static_cast<int>(trace.bands.size()));
    // Antialiasing is turned on only after the bands, so they stay pixel-sharp while strokes and
    // markers are smoothed.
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
    // The mean pixel distance between neighbouring column middles: 11 columns over 100 px give 10,
    // so lines and points; 5 columns over 8 px give 2, so bands.
    const double spread = run.size() > 1
        ? (times.x(run.back().middleMs()) - times.x(run.front().middleMs())) / double(run.size() - 1)
        : 0;
    if (spread < DenseSpread) {
        // Columns side by side (or one alone): each a band from its min to its max, reaching to
        // where the column before left off, so the line has no holes and no spike is hidden.
        const TimeColumn* previous = nullptr;
        for (const TimeColumn& c : run) {
            // Each band reaches towards the previous column: after [10, 12], a column [15, 16]
            // gets a band from 12 to 16, so no gap shows between them.
            const double low = previous ? std::min(c.min, previous->max) : c.min;
            const double high = previous ? std::max(c.max, previous->min) : c.max;
            const double x = times.x(c.middleMs());
            // The band is LineWidth wide, centred on the column, and stretched half a line width
            // past each end to look like a stroke.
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
        // An upright stroke only for a column whose values differ; one with a single value has
        // just the joining line.
        if (c.max > c.min)
            trace.lines.emplace_back(x, values.y(c.min), x, values.y(c.max));
        if (previous) {
            // The join runs between the nearest values: after [0, 4], a column [6, 10] is joined
            // from 4 to 6; overlapping ranges such as [0, 10] then [4, 6] give a flat join at 5.
            const double middle = (c.min + c.max) / 2;
            const double previousMiddle = (previous->min + previous->max) / 2;
            trace.lines.emplace_back(times.x(previous->middleMs()),
                                     values.y(std::clamp(middle, previous->min, previous->max)), x,
                                     values.y(std::clamp(previousMiddle, c.min, c.max)));
        }
        // With 8 px or more between columns, each column's middle value gets a marker.
        if (spread >= MarkerSlot)
            trace.points.emplace_back(x, values.y((c.min + c.max) / 2));
        previous = &c;
    }
}

// A 300 px plot with a 12 px font gives 300 / 24 + 1 = 13 ticks; a 20 px plot gives 1, raised to
// the floor of 2.
int HistoryChart::maxValueTicks(int pane) const
{
    // Ticks two text lines apart.
    return std::max(2, panes_.plotRect(pane).height() / (2 * fontMetrics().height()) + 1);
}

ValueAxis HistoryChart::paneAxis(int pane) const
{
    return panes_.valueAxis(pane, maxValueTicks(pane));
}

void HistoryChart::drawFixedMark(QPainter& painter, int pane) const
{
    // A bar along the value axis and a word after the title: the values no longer follow the data.
    if (!panes_.fixedValues(pane))
        return;
    const QRect plot = panes_.plotRect(pane);
    painter.fillRect(QRect(plot.left() - FixedMarkWidth, plot.top(), FixedMarkWidth, plot.height()), fixedColour);
    const QRect title = panes_.titleRect(pane);
    const int after = fontMetrics().horizontalAdvance(windowtext::paneTitle(panes_.channel(pane))) + 4 * TextGap;
    painter.setPen(fixedColour);
    painter.drawText(title.adjusted(after, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, windowtext::fixedValuesMark());
}

void HistoryChart::drawTimeAxis(QPainter& painter, const TimeTicks& ticks) const
{
    const QFontMetrics metrics = fontMetrics();
    const QRect axis = panes_.timeAxisRect();
    const TimeScale times = panes_.timeScale();
    // Tick labels start below the tick marks and a gap; the caption takes the second text line of
    // the axis height reserved in layOut.
    const int textTop = axis.top() + TickLength + TextGap;
    for (const TimeTick& tick : ticks.ticks) {
        const int x = rounded(times.x(double(tick.ms)));
        painter.setPen(windowstyle::plotAxis);
        painter.drawLine(x, axis.top(), x, axis.top() + TickLength);
        painter.setPen(windowstyle::plotText);
        const int width = metrics.horizontalAdvance(tick.text) + 2;
        painter.drawText(QRect(x - width / 2, textTop, width, metrics.height()), Qt::AlignCenter, tick.text);
    }
    painter.drawText(QRect(axis.left(), textTop + metrics.height(), axis.width(), metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, ticks.caption);
}

void HistoryChart::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // Over a value axis, and only with an extent, the wheel zooms that pane's values; the time
    // view is untouched, so redraw is enough and no viewChanged follows.
    if (const int pane = panes_.valueAxisAt(event->position().toPoint()); pane >= 0 && panes_.extent()) {
        panes_.zoomValuesAt(pane, event->position().y(), event->angleDelta().y() / WheelNotch, maxValueTicks(pane));
        redraw();
        return;
    }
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
    // Order matters: Shift starts a box even over a value axis, then the axis starts a value drag,
    // and only otherwise is the view panned.
    if (event->modifiers() & Qt::ShiftModifier) {
        panes_.startBox(event->position().x());
        return;
    }
    if (const int pane = panes_.valueAxisAt(event->position().toPoint()); pane >= 0) {
        panes_.startValueDrag(pane, event->position().y(), maxValueTicks(pane));
        return;
    }
    panes_.startDrag(event->position().x());
    setCursor(Qt::ClosedHandCursor);
}

void HistoryChart::mouseMoveEvent(QMouseEvent* event)
{
    // An open box wins over everything else; only the overlay changes, so update() suffices.
    if (panes_.box()) {
        panes_.boxTo(event->position().x());
        update();
        return;
    }
    if (panes_.draggingValues()) {
        // Moving values changes the panes but not the time view, hence redraw without changeView.
        panes_.valueDragTo(event->position().y());
        redraw();
        return;
    }
    // With no drag in progress the move is a hover: a vertical-resize cursor over a value axis,
    // and the crosshair follows.
    if (!panes_.dragging()) {
        if (panes_.valueAxisAt(event->position().toPoint()) >= 0)
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
        pointAt(event->position());
        return;
    }
    const TimeRange before = panes_.view();
    panes_.dragTo(event->position().x());
    changeView(before);
}

void HistoryChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (panes_.box() && event->button() == Qt::LeftButton) {
        const TimeRange before = panes_.view();
        panes_.endBox();
        changeView(before);
        return;
    }
    if (panes_.draggingValues() && event->button() == Qt::LeftButton) {
        panes_.endValueDrag();
        return;
    }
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
    if (const int pane = panes_.valueAxisAt(event->position().toPoint()); pane >= 0) {
        panes_.endValueDrag();
        panes_.autoValues(pane);
        redraw();
        return;
    }
    showAll();
}

void HistoryChart::contextMenuEvent(QContextMenuEvent* event)
{
    const int pane = panes_.valueAxisAt(event->pos());
    if (pane < 0 || !panes_.fixedValues(pane)) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    menu.addAction(windowtext::automaticValuesItem(), this, [this, pane] {
        panes_.autoValues(pane);
        redraw();
    });
    menu.exec(event->globalPos());
}

void HistoryChart::leaveEvent(QEvent* event)
{
    leave();
    QWidget::leaveEvent(event);
}

void HistoryChart::leave()
{
    // pointerAway is emitted every time, but a repaint is asked for only if a crosshair was on
    // screen.
    const bool shown = crosshair_.has_value();
    crosshair_.reset();
    readout_.clear();
    if (shown)
        update();
    emit pointerAway();
}

void HistoryChart::pointAt(QPointF position)
{
    const QRect plots = panes_.timeAxisRect();
    // The pointer must be over a pane and within the time axis's horizontal span; otherwise the
    // crosshair is removed.
    if (!panes_.extent() || panes_.paneAt(position.toPoint()) < 0 || position.x() < plots.left()
        || position.x() > plots.right()) {
        leave();
        return;
    }
    crosshair_ = position.x();
    pointer_ = position;
    update();
    // The pixel column is turned into a time rounded to whole milliseconds, and each pane looks
    // for columns within PointerReach pixels.
    emit pointerAt(qint64(std::llround(panes_.timeScale().ms(position.x()))),
                   panes_.columnsAt(position.x(), PointerReach));
}

}  // namespace tuvrak
