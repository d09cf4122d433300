#pragma once

#include "archive/archive_reader.h"
#include "chart/chart_mapping.h"
#include "telemetry/value_text.h"

#include <QString>

#include <optional>
#include <vector>

namespace tuvrak {

// A point of a pass's line: a pixel column of the pass at the seconds since its start.
struct OverlayPoint {
    double seconds;
    double min;
    double max;
};

// Passes laid over each other, aligned at their start: for each channel a line per pass over the
// seconds since that pass's start, so passes of other days or stations can be told apart at a look.
class PassOverlay {
public:
    // Why these passes cannot be laid over each other (fewer than two, one without times), empty
    // when they can.
    static QString refusal(const std::vector<ArchivePass>& passes);

    PassOverlay() = default;
    PassOverlay(std::vector<ArchivePass> passes, std::vector<int> channels);

    const std::vector<ArchivePass>& passes() const { return passes_; }
    const std::vector<int>& channels() const { return channels_; }
    // "north 8/19/2015 09:20:00 UTC": what the legend calls a pass.
    static QString passName(const ArchivePass& pass, const ValueText& texts);

    // A pass's columns of a channel, at their frames' times; its line begins at its start.
    void setColumns(int pass, int channel, const std::vector<TimeColumn>& columns);
    const std::vector<OverlayPoint>& points(int pass, int channel) const;
    // How far the seconds axis reaches: from the start (or the earliest point, for a frame another
    // station heard before the pass began) over the longest pass.
    ValueRange seconds() const;
    // Every pass's values of a channel; none while no pass has any.
    std::optional<ValueRange> values(int channel) const;

private:
    std::vector<ArchivePass> passes_;
    std::vector<int> channels_;
    // By pass, then by the channel's place in channels_.
    std::vector<std::vector<std::vector<OverlayPoint>>> points_;
};

}  // namespace tuvrak
