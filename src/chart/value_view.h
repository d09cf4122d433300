#pragma once

#include "chart/chart_mapping.h"

namespace tuvrak {

// A value axis the user zoomed or moved, as the time view is for time: [min, max] top to bottom of
// a plot. Spans stay between a millionth of the values' size and 1e12, so a zoom neither ends on
// one value nor runs off to infinity.

// The range after zooming by factor (below 1 zooms in) around anchor: the anchor keeps its place
// up the plot.
ValueRange zoomValueRange(ValueRange view, double anchor, double factor);

// The range moved by delta (positive: larger values come into view).
ValueRange panValueRange(ValueRange view, double delta);

// A channel's axis fitted to its values: the counter's ticks are whole numbers, with a whole number
// of room either side.
ValueAxis channelValueAxis(int channel, ValueRange values, int maxTicks);

// Ticks for a chosen range: nice steps, at most maxTicks of them inside it, whole ones for a count. Its
// ends round outwards; the ticks beyond the range are not drawn.
ValueAxis ticksWithin(ValueRange view, int maxTicks, bool whole);

}  // namespace tuvrak
