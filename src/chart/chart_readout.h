#pragma once

#include "chart/chart_series.h"
#include "telemetry/value_text.h"

#include <QString>

#include <functional>

namespace tuvrak {

// The stamp text of a record (1 to recordCount); empty when the table cannot tell it.
using StampLookup = std::function<QString(int record)>;

// What the chart's tip says about one row: "#123   2015-08-19 09:20:00.123 UTC   7.41", the record
// number, its stamp without the leading character 9 and spaces, and the value as "0.00" text. A
// stamp that is empty or unknown is left out.
QString chartReadout(const ChartSeries& series, int row, const StampLookup& stampOf, const ValueText& text);

}  // namespace tuvrak
