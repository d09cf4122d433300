#pragma once

#include "chart/row_labels.h"

#include <vector>

namespace tuvrak {

class RecordTable;

// One channel of the current load as chart rows: row r shows values[r], comes from record
// records[r] (1 to recordCount) and carries the row label labels[r].
struct ChartSeries {
    std::vector<double> values;
    std::vector<int> records;
    RowLabels labels;

    int rowCount() const { return static_cast<int>(values.size()); }
};

// A value of exactly 0 counts as no value, so such records get no row. The row label is the
// stamp text trimmed of spaces, then its 5 characters from the 13th on (fewer if shorter).
ChartSeries buildChannelSeries(const RecordTable& table, int channel);
// Appends the rows of records fromRecord to the table's end to a series of the records before
// them, so a series can follow a growing table; the rows are those buildChannelSeries would give.
void extendChannelSeries(ChartSeries& series, const RecordTable& table, int channel, int fromRecord);

}  // namespace tuvrak
