#pragma once

#include <QLocale>
#include <QString>

#include <span>
#include <vector>

namespace tuvrak {

// The chart's geometry in plain numbers, so it can be checked without a widget. Rows are 0-based
// positions in a ChartSeries; a view shows the rows [first, last), all of them unless zoomed.

// A value axis whose ticks fall on 1, 2 or 5 times a power of ten.
struct ValueAxis {
    double low = 0;
    double high = 1;
    double step = 1;

    int tickCount() const;
    double tick(int i) const;
    // Tick text with just the decimals the step needs, without group separators.
    QString tickText(int i, const QLocale& locale) const;
};

// The smallest nice axis that holds [minValue, maxValue] with at most maxTicks ticks. At least 3
// are allowed, since a range around 0 needs -step, 0 and step. The ends may miss the range by a
// billionth of a step, far below a pixel, so 0.1 steps do not gain a tick from rounding noise.
// An empty span is widened by a tenth of its value (by 1 around 0) so a flat series sits inside.
ValueAxis niceValueAxis(double minValue, double maxValue, int maxTicks);

// Value <-> pixel row of the plot; y grows downwards, axis.low sits on bottom, axis.high on top.
class ValueScale {
public:
    ValueScale(const ValueAxis& axis, int top, int bottom);
    double y(double value) const;
    double value(double y) const;
    // Where bars start: 0 when the axis holds it, otherwise the axis's lower end.
    double base() const;

private:
    double low_;
    double high_;
    int top_;
    int bottom_;
};

// Rows [first, last) spread evenly over the pixel columns [left, left + width).
class RowScale {
public:
    RowScale(int first, int last, int left, int width);

    int first() const { return first_; }
    int last() const { return last_; }
    int rowCount() const { return last_ - first_; }
    int left() const { return left_; }
    int width() const { return width_; }

    // Horizontal centre of a row's slot, and its slot width (below 1 when rows share a column).
    double x(int row) const;
    double slotWidth() const;
    // The row shown at pixel x, clamped to the visible rows; -1 when there is none.
    int row(double x) const;
    // Pixel x as a fractional row (row r spans [r, r + 1)), not clamped: where a zoom is anchored.
    double rowPosition(double x) const;

    // Rows are grouped into bins: one per row while rows fit, one per pixel column beyond.
    int binCount() const;
    int binFirstRow(int bin) const;
    int binEndRow(int bin) const;
    double binLeft(int bin) const;
    // The bin at pixel x; -1 left or right of the plot.
    int binAt(double x) const;

private:
    int first_;
    int last_;
    int left_;
    int width_;
};

// What one bin holds, so drawing a column shows its full range and a line meets it where the
// neighbouring bins leave off.
struct ColumnExtent {
    double min;
    double max;
    double first;
    double last;
};

// Smallest and largest of a non-empty run of values.
struct ValueRange {
    double min;
    double max;
};
ValueRange valueRange(std::span<const double> values);

// One entry per bin of the scale; values holds all rows of the series, only the visible ones are read.
std::vector<ColumnExtent> columnExtents(std::span<const double> values, const RowScale& scale);
// The range of the rows that a non-empty list of columns holds, without reading the rows again.
ValueRange valueRange(std::span<const ColumnExtent> columns);

// The row a pointer at pixel x and the given value points at: the row under x, or where a pixel
// column folds many rows, the one whose value lies nearest the pointer's height, so pointing at a
// spike names the spike's row. -1 when x is beside the plot.
int rowAtPointer(std::span<const double> values, const RowScale& scale, double x, double value);

// The rows a view shows, [first, last).
struct RowRange {
    int first = 0;
    int last = 0;

    int count() const { return last - first; }
    bool operator==(const RowRange&) const = default;
};

// Fewest rows a zoom shows (fewer only when the series has fewer), so a bar never fills the plot.
inline constexpr int MinVisibleRows = 10;

// The view after zooming by factor (below 1 zooms in) around anchor, a fractional row position:
// the anchor keeps its place across the plot, and the row under the pointer stays under it unless
// the view meets an end of the series. Every zoom step changes the row count by at least one until
// a limit is reached. The result keeps within [0, total).
RowRange zoomRange(RowRange view, double anchor, double factor, int total);

// The view moved by rows (positive: later rows come into view), stopping at either end.
RowRange panRange(RowRange view, double rows, int total);

// A view that fits a series of total rows: the same row count if possible, moved inside.
RowRange clampRange(RowRange view, int total);

// The view after the series went from oldTotal to total rows, as streaming plotters move: all
// rows stay all rows, a view whose right edge was at the newest row moves along by the rows
// added, any other view stays put. A series that got shorter starts anew: all rows.
RowRange followRange(RowRange view, int oldTotal, int total);

// Which rows carry a label: every step-th, aligned to multiples of step so panning keeps them put.
struct LabelPlan {
    int step = 1;
    int firstRow = 0;
};

// Labels centred on their rows never overlap: step rows span at least labelWidth + gap pixels.
LabelPlan planLabels(const RowScale& scale, int labelWidth, int gap);

// The plot attribute (1 with bars, 100 with a line) is the series pen width, 50 units a pixel:
// bars get a 1 px outline, the line is 2 px wide.
int seriesPenWidth(float plotAttribute);

}  // namespace tuvrak
