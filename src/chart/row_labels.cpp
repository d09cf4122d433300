/*
 * Stores row labels as runs: appendNew adds a run's bytes to one buffer with its end offset and
 * first row, and appendRepeat only counts a row. A row's run is found by binary search over the
 * runs' first rows, and its bytes become text only when read.
 */
#include "chart/row_labels.h"

#include "telemetry/byte_text.h"

#include <algorithm>

namespace tuvrak {

void RowLabels::appendNew(QByteArrayView bytes)
{
    bytes_.append(bytes.data(), static_cast<size_t>(bytes.size()));
    longestLabelBytes_ = std::max(longestLabelBytes_, bytes.size());
    for (const char b : bytes)
        bytesInUse_[static_cast<quint8>(b)] = true;
    runEnds_.push_back(bytes_.size());
    runFirstRow_.push_back(rows_);
    ++rows_;
}

int RowLabels::runOf(int row) const
{
    // upper_bound finds the first run starting after the row, so the one before holds it: run
    // starts 0, 4, 9 and row 5 give run 1.
    const auto after = std::upper_bound(runFirstRow_.begin(), runFirstRow_.end(), row);
    return static_cast<int>(after - runFirstRow_.begin()) - 1;
}

QByteArrayView RowLabels::runBytes(int run) const
{
    // Run k starts where run k - 1 ends, run 0 at 0.
    const size_t begin = run > 0 ? runEnds_[static_cast<size_t>(run - 1)] : 0;
    return QByteArrayView(bytes_.data() + begin, static_cast<qsizetype>(runEnds_[static_cast<size_t>(run)] - begin));
}

QString RowLabels::runText(int run) const
{
    return textFromBytes(runBytes(run));
}

std::vector<int> RowLabels::rowsWithNewText(int first, int step, int end) const
{
    std::vector<int> rows;
    int writtenRun = -1;
    for (int row = first; row < end; row += step) {
        const int run = runOf(row);
        // Neighbouring runs differ, but a run further on may repeat an earlier text.
        if (writtenRun >= 0 && (run == writtenRun || runBytes(run) == runBytes(writtenRun)))
            continue;
        rows.push_back(row);
        writtenRun = run;
    }
    return rows;
}

QStringList RowLabels::toList() const
{
    QStringList list;
    list.reserve(size());
    for (int row = 0; row < size(); ++row)
        list.append((*this)[row]);
    return list;
}

}  // namespace tuvrak
