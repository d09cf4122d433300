/*
 * Lays passes over each other on a shared axis of seconds since each pass's start. The constructor
 * sizes a grid of points per pass and channel. setColumns turns a pass's time columns into points.
 * seconds() and values() then scan the grid to find the axis ranges for plotting.
 */
#include "history/pass_overlay.h"

#include "history/history_readout.h"
#include "history/history_texts.h"

#include <algorithm>

namespace tuvrak {

namespace {
// An empty list that outlives every call, so points() can return a reference for an unknown pass
// or channel.
const std::vector<OverlayPoint> NoPoints;
}  // namespace

QString PassOverlay::refusal(const std::vector<ArchivePass>& passes)
{
    if (passes.size() < 2)
        return historytext::compareTooFew();
    for (const ArchivePass& pass : passes) {
        // A negative start marks a pass without times, which cannot be aligned.
        if (pass.startMs < 0)
            return historytext::compareWithoutTimes(pass.station);
    }
    return {};
}

PassOverlay::PassOverlay(std::vector<ArchivePass> passes, std::vector<int> channels)
    : passes_(std::move(passes))
    , channels_(std::move(channels))
    , points_(passes_.size(), std::vector<std::vector<OverlayPoint>>(channels_.size()))
{
}

QString PassOverlay::passName(const ArchivePass& pass, const ValueText& texts)
{
    return historytext::overlayPassName(pass.station, utcTimeText(pass.startMs, texts));
}

void PassOverlay::setColumns(int pass, int channel, const std::vector<TimeColumn>& columns)
{
    const auto place = std::find(channels_.begin(), channels_.end(), channel);
    // Passes or channels outside the overlay are silently ignored.
    if (pass < 0 || size_t(pass) >= passes_.size() || place == channels_.end())
        return;
    const double startMs = double(passes_[size_t(pass)].startMs);
    std::vector<OverlayPoint>& points = points_[size_t(pass)][size_t(place - channels_.begin())];
    points.clear();
    for (const TimeColumn& column : columns) {
        // Empty columns are skipped. A column centred 90500 ms after the start becomes 90.5 s; one
        // centred before the start, heard first elsewhere, becomes negative.
        if (column.frames > 0)
            points.push_back({(column.middleMs() - startMs) / 1000, column.min, column.max});
    }
}

const std::vector<OverlayPoint>& PassOverlay::points(int pass, int channel) const
{
    const auto place = std::find(channels_.begin(), channels_.end(), channel);
    if (pass < 0 || size_t(pass) >= passes_.size() || place == channels_.end())
        return NoPoints;
    return points_[size_t(pass)][size_t(place - channels_.begin())];
}

ValueRange PassOverlay::seconds() const
{
    // The range starts at zero, so the axis always includes the pass start, and it reaches at
    // least the longest pass's length.
    ValueRange range{0, 0};
    for (const ArchivePass& pass : passes_)
        range.max = std::max(range.max, double(pass.endMs - pass.startMs) / 1000);
    for (const auto& channels : points_) {
        for (const std::vector<OverlayPoint>& points : channels) {
            if (!points.empty()) {
                // The first and last points are taken as earliest and latest, which relies on
                // columns arriving in time order.
                range.min = std::min(range.min, points.front().seconds);
                range.max = std::max(range.max, points.back().seconds);
            }
        }
    }
    return range;
}

std::optional<ValueRange> PassOverlay::values(int channel) const
{
    std::optional<ValueRange> range;
    for (size_t pass = 0; pass < passes_.size(); ++pass) {
        for (const OverlayPoint& point : points(int(pass), channel)) {
            // The first point seeds the range; later points widen it.
            if (!range)
                range = ValueRange{point.min, point.max};
            range->min = std::min(range->min, point.min);
            range->max = std::max(range->max, point.max);
        }
    }
    return range;
}

}  // namespace tuvrak
