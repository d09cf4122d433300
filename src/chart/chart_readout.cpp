/*
 * Joins a row's record number, its trimmed stamp when a lookup exists and gives text, and the
 * value as fixed2 text, separated by three spaces.
 */
#include "chart/chart_readout.h"

namespace tuvrak {

namespace {
const QString Separator = QStringLiteral("   ");
}  // namespace

QString chartReadout(const ChartSeries& series, int row, const StampLookup& stampOf, const ValueText& text)
{
    const auto index = static_cast<size_t>(row);
    const int record = series.records[index];
    QString readout = QLatin1Char('#') + QString::number(record);
    // An unset lookup is not called, and its row gets no stamp.
    const QString stamp = stampOf ? stampOf(record).trimmed() : QString();
    if (!stamp.isEmpty())
        readout += Separator + stamp;
    return readout + Separator + text.fixed2(series.values[index]);
}

}  // namespace tuvrak
