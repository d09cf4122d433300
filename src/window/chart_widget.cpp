/*
 * Draws one ChartSeries as bars or a line, with a value axis on the left and row labels below. The
 * user zooms with the wheel, pans by dragging and returns to all rows with a double click. Changes
 * to the series, zoom, font or right reserve only mark the layout dirty and schedule a repaint.
 * ensureLayout then rebuilds the plot rectangle, the value axis, one ColumnExtent per pixel bin
 * and the label plan. Painting, tool tips and wheel zooms each call it first, so they all read the
 * same layout; zoom_ is empty while every row is shown.
 */
#include "window/chart_widget.h"

#include "chart/wheel_zoom.h"
#include "telemetry/byte_text.h"
#include "window/window_style.h"
#include "window/window_texts.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace tuvrak {

namespace {
// Both are passed to seriesPenWidth, which gives a 1-pixel bar edge and a 2-pixel line.
constexpr float BarPlotAttribute = 1;
constexpr float LinePlotAttribute = 100;

constexpr int TickLength = 4;
constexpr int TextGap = 2;
constexpr int LabelGap = 8;  // free pixels between neighbouring row labels
constexpr double MarkerSlot = 8;  // a line gets point markers while rows are at least this far apart
constexpr int MarkerRadius = 3;
constexpr double BarGapShare = 0.2;  // of a slot, between wide bars

const QColor plotBackground(255, 255, 255);
const QColor gridColour(225, 225, 225);
const QColor axisColour(96, 96, 96);
const QColor textColour(64, 64, 64);
const QColor barFill(70, 130, 200);
const QColor barEdge(30, 70, 140);
const QColor lineColour(20, 70, 170);
}  // namespace

ChartWidget::ChartWidget(QWidget* parent)
    : QWidget(parent)
{
    setFont(windowstyle::sansFont(windowstyle::smallPixels));
    setToolTip(windowtext::chartToolTip());
    // paintEvent fills the whole widget itself, so Qt does not need to erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartWidget::setRightReserve(int pixels)
{
    rightReserve_ = pixels;
    layoutDirty_ = true;
    update();
}

void ChartWidget::setSeries(ChartSeries series)
{
    // A fresh series shows all its rows, and a drag in progress is dropped, since both referred to
    // the old rows.
    zoom_.reset();
    drag_.reset();
    takeSeries(std::move(series));
}

void ChartWidget::setGrownSeries(ChartSeries series)
{
    // The view is worked out from the old and new row counts before the series is replaced,
    // because rowCount() changes with it.
    const RowRange view = followRange(visibleRows(), rowCount(), series.rowCount());
    takeSeries(std::move(series));
    setZoom(view);
}

void ChartWidget::takeSeries(ChartSeries series)
{
    series_ = std::move(series);
    // The label width depends on the bytes the new labels use, so it is measured before the next
    // layout.
    measureLabels();
    layoutDirty_ = true;
    update();
}

void ChartWidget::setZoom(std::optional<RowRange> zoom)
{
    // A zoom that covers no rows, or every row, is the same as no zoom, so equal views compare
    // equal below.
    if (zoom)
        zoom = clampRange(*zoom, rowCount());
    if (zoom && (zoom->count() == 0 || zoom->count() == rowCount()))
        zoom.reset();
    // Repeated identical ranges, as a drag produces, cause no relayout or repaint.
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    layoutDirty_ = true;
    update();
}

RowRange ChartWidget::visibleRows() const
{
    return zoom_ ? *zoom_ : RowRange{0, rowCount()};
}

void ChartWidget::setBarMode(bool bars)
{
    if (barMode_ == bars)
        return;
    barMode_ = bars;
    // Bars and line share one layout, so only a repaint is needed.
    update();
}

void ChartWidget::measureLabels()
{
    // Measuring every distinct label would cost more than the rest of a rebuild at 100,000 rows.
    // The longest label times the widest character in use bounds every label's width.
    const QFontMetrics metrics = fontMetrics();
    const std::array<bool, 256>& inUse = series_.labels.bytesInUse();
    int widestChar = 0;
    for (int byte = 0; byte < 256; ++byte) {
        if (inUse[static_cast<size_t>(byte)])
            widestChar = std::max(widestChar, metrics.horizontalAdvance(charFromByte(static_cast<quint8>(byte))));
    }
    // Example: a longest label of 10 bytes with a widest character of 7 pixels gives 70.
    // Overestimating only widens the margins and spaces labels further apart.
    labelWidth_ = static_cast<int>(series_.labels.longestLabelBytes()) * widestChar;
}

void ChartWidget::changeEvent(QEvent* event)
{
    // A new font changes the tick and label widths, so both are measured again.
    if (event->type() == QEvent::FontChange) {
        measureLabels();
        layoutDirty_ = true;
    }
    QWidget::changeEvent(event);
}

void ChartWidget::ensureLayout()
{
    // The layout is redone only after a change marked it dirty, or after a resize.
    if (!layoutDirty_ && layoutSize_ == size())
        return;
    layoutDirty_ = false;
    layoutSize_ = size();

    const QFontMetrics metrics = fontMetrics();
    const int textHeight = metrics.height();
    // top leaves half a text line for the highest tick text. bottom leaves room for row ticks, a
    // gap and a line of labels.
    const int top = textHeight / 2 + 1;
    const int bottom = height() - textHeight - TickLength - TextGap - 1;
    // One tick per two text heights, with at least two: 200 pixels of plot with 14-pixel text give
    // 8.
    const int maxTicks = std::max(2, (bottom - top) / (2 * textHeight) + 1);
    // The value range is read off the columns, so the visible rows are read once. The columns
    // depend on the plot's width, which depends on the tick texts and so on the range: the plot as
    // it stood is taken, and the columns are made again only where the plot has moved.
    const RowRange view = visibleRows();
    rows_ = RowScale(view.first, view.last, plot_.left(), plot_.width());
    columns_ = columnExtents(series_.values, rows_);
    // An empty view falls back to the range 0 to 1, so the axis still has ticks.
    const ValueRange range = columns_.empty() ? ValueRange{0, 1} : valueRange(columns_);
    axis_ = niceValueAxis(range.min, range.max, maxTicks);

    tickTexts_.clear();
    int tickWidth = 0;
    for (int i = 0; i < axis_.tickCount(); ++i) {
        tickTexts_.append(axis_.tickText(i, locale()));
        tickWidth = std::max(tickWidth, metrics.horizontalAdvance(tickTexts_.back()));
    }
    const int halfLabel = labelWidth_ / 2 + 1;
    // The left margin fits the widest tick text with its tick and gaps, and also half a label, so
    // the first centred row label is not cut off.
    const int left = std::max(tickWidth + TickLength + 2 * TextGap, halfLabel);
    // The right side keeps rightReserve_ free, plus half a label for the last centred row label.
    const int right = width() - std::max(rightReserve_ + halfLabel, TextGap);
    // The max calls keep the plot from turning inside out when the widget is too small.
    plot_ = QRect(QPoint(left, top), QPoint(std::max(left, right), std::max(top, bottom)));

    const RowScale rows(view.first, view.last, plot_.left(), plot_.width());
    if (rows.left() != rows_.left() || rows.width() != rows_.width()) {
        rows_ = rows;
        columns_ = columnExtents(series_.values, rows_);
    }
    // The label plan follows the final columns' scale.
    labels_ = planLabels(rows_, labelWidth_, LabelGap);
}

QString ChartWidget::toolTipAt(QPoint pos)
{
    ensureLayout();
    const ValueScale scale(axis_, plot_.top(), plot_.bottom());
    // The pointer's y is turned back into a value on the same scale the axes use.
    const int row = rowAtPointer(series_.values, rows_, pos.x(), scale.value(pos.y()));
    // Away from any row, only the general tip is shown.
    if (row < 0)
        return toolTip();
    return toolTip() + QLatin1Char('\n') + chartReadout(series_, row, stampOf_, ValueText(locale()));
}

bool ChartWidget::event(QEvent* event)
{
    // The read-out is made only when a tip is asked for, not on every mouse move.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), toolTipAt(help->pos()), this);
        // Marked as handled, so QWidget does not show its own tip as well.
        return true;
    }
    return QWidget::event(event);
}

void ChartWidget::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const double notches = event->angleDelta().y() / WheelNotch;
    // Horizontal scrolling and empty charts change nothing, but the event is still accepted.
    if (notches == 0 || rowCount() == 0)
        return;
    ensureLayout();
    // The row position under the pointer is passed to zoomRange as its anchor.
    const double anchor = rows_.rowPosition(event->position().x());
    setZoom(zoomRange(visibleRows(), anchor, wheelZoomFactor(notches), rowCount()));
}

void ChartWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || rowCount() == 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The drag keeps its starting x and view, and each move is measured from them rather than from
    // the last move, so rounding does not build up.
    drag_ = Drag{event->position().x(), visibleRows()};
    setCursor(Qt::ClosedHandCursor);
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!drag_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Rows follow the pointer: dragging to the right brings earlier rows into view.
    const double rowsPerPixel = drag_->view.count() / static_cast<double>(rows_.width());
    setZoom(panRange(drag_->view, (drag_->x - event->position().x()) * rowsPerPixel, rowCount()));
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!drag_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    drag_.reset();
    unsetCursor();
}

void ChartWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Returns to the whole series.
    setZoom(std::nullopt);
}

void ChartWidget::paintEvent(QPaintEvent*)
{
    ensureLayout();
    QPainter painter(this);
    painter.fillRect(rect(), plotBackground);
    // Axes and tick texts lie outside the plot, so they are drawn before clipping is set.
    drawAxes(painter);
    // Point markers may reach a little past the plot's edge.
    painter.setClipRect(plot_.adjusted(-MarkerRadius, -MarkerRadius, MarkerRadius, MarkerRadius));
    if (barMode_)
        drawBars(painter);
    else
        drawLine(painter);
    painter.setClipping(false);
    // Row labels sit below the plot, outside the clip rectangle.
    drawRowLabels(painter);
}

void ChartWidget::drawAxes(QPainter& painter) const
{
    const ValueScale scale(axis_, plot_.top(), plot_.bottom());
    const QFontMetrics metrics = fontMetrics();
    for (int i = 0; i < axis_.tickCount(); ++i) {
        // Ticks are rounded to whole pixels, so grid lines stay one pixel sharp.
        const int y = static_cast<int>(std::lround(scale.y(axis_.tick(i))));
        painter.setPen(gridColour);
        // The grid starts one pixel right of the axis line, so it does not paint over it.
        painter.drawLine(plot_.left() + 1, y, plot_.right(), y);
        painter.setPen(axisColour);
        painter.drawLine(plot_.left() - TickLength, y, plot_.left(), y);
        painter.setPen(textColour);
        const QRect box(0, y - metrics.height() / 2, plot_.left() - TickLength - TextGap, metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, tickTexts_[i]);
    }
    painter.setPen(axisColour);
    painter.drawLine(plot_.bottomLeft(), plot_.topLeft());
    painter.drawLine(plot_.bottomLeft(), plot_.bottomRight());
}

void ChartWidget::drawBars(QPainter& painter) const
{
    const ValueScale scale(axis_, plot_.top(), plot_.bottom());
    const double base = scale.base();
    const double slot = rows_.slotWidth();
    const int bins = static_cast<int>(columns_.size());
    // Bars a slot wide get a gap and an edge; at a pixel a bin they are plain columns.
    const bool wide = slot >= 4;
    const double gap = wide ? slot * BarGapShare : 0;
    painter.setPen(wide ? QPen(barEdge, seriesPenWidth(BarPlotAttribute)) : QPen(Qt::NoPen));
    painter.setBrush(barFill);
    for (int b = 0; b < bins; ++b) {
        const ColumnExtent& c = columns_[static_cast<size_t>(b)];
        const int x0 = static_cast<int>(std::lround(rows_.binLeft(b) + gap / 2));
        const int x1 =
            static_cast<int>(std::lround((b + 1 < bins ? rows_.binLeft(b + 1) : plot_.right() + 1) - gap / 2));
        // Each bar spans from the base to the column's extremes, so a column with values on both
        // sides of the base covers both.
        const int yTop = static_cast<int>(std::lround(scale.y(std::max(c.max, base))));
        const int yBottom = static_cast<int>(std::lround(scale.y(std::min(c.min, base))));
        // A value on the base still shows as a one-pixel bar.
        const QRect bar(QPoint(x0, std::min(yTop, yBottom - 1)), QPoint(std::max(x0, x1 - 1), yBottom));
        if (wide)
            painter.drawRect(bar.adjusted(0, 0, -1, -1));
        else
            painter.fillRect(bar, barFill);
    }
}

void ChartWidget::drawLine(QPainter& painter) const
{
    const ValueScale scale(axis_, plot_.top(), plot_.bottom());
    const int penWidth = seriesPenWidth(LinePlotAttribute);
    const int bins = static_cast<int>(columns_.size());
    // Fewer bins than rows means several rows share a pixel column.
    if (bins < rows_.rowCount()) {
        // A pixel column holds many rows: the line passes through all of its values and comes in
        // from where the column before left off, so it covers one band from there to min and max.
        double previous = bins > 0 ? columns_.front().first : 0;
        for (int b = 0; b < bins; ++b) {
            const ColumnExtent& c = columns_[static_cast<size_t>(b)];
            const int yTop = static_cast<int>(std::lround(scale.y(std::max(c.max, previous))));
            const int yBottom = static_cast<int>(std::lround(scale.y(std::min(c.min, previous))));
            const int x = static_cast<int>(std::lround(rows_.binLeft(b)));
            // The band is padded by the pen width, so a flat column still shows as a line of pen
            // thickness.
            painter.fillRect(x, yTop - penWidth / 2, penWidth, yBottom - yTop + penWidth, lineColour);
            previous = c.last;
        }
        return;
    }
    // Here each bin is a single row, so each point is that row's value at its slot centre.
    QPolygonF points;
    points.reserve(bins);
    for (int b = 0; b < bins; ++b)
        points.append(QPointF(rows_.x(rows_.binFirstRow(b)), scale.y(columns_[static_cast<size_t>(b)].first)));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(lineColour, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(points);
    // Markers appear only when rows are far enough apart to be told apart.
    if (rows_.slotWidth() >= MarkerSlot) {
        painter.setBrush(lineColour);
        for (const QPointF& p : points)
            painter.drawEllipse(p, MarkerRadius - 0.5, MarkerRadius - 0.5);
    }
}

void ChartWidget::drawRowLabels(QPainter& painter) const
{
    const QFontMetrics metrics = fontMetrics();
    const int top = plot_.bottom() + TickLength + TextGap;
    const int boxWidth = labelWidth_ + LabelGap;
    const auto xOf = [this](int row) { return static_cast<int>(std::lround(rows_.x(row))); };
    painter.setPen(axisColour);
    // Tick marks go on every step-th row of the plan, including rows whose label is not drawn.
    for (int r = labels_.firstRow; r < rows_.last(); r += labels_.step)
        painter.drawLine(xOf(r), plot_.bottom(), xOf(r), plot_.bottom() + TickLength);
    painter.setPen(textColour);
    // Text is drawn only at the rows rowsWithNewText returns from the same grid of rows.
    for (const int r : series_.labels.rowsWithNewText(labels_.firstRow, labels_.step, rows_.last()))
        painter.drawText(QRect(xOf(r) - boxWidth / 2, top, boxWidth, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                         series_.labels[r]);
}

}  // namespace tuvrak
