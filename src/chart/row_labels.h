#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <string>
#include <vector>

namespace tuvrak {

// The row labels of a chart series, kept as the log's bytes and turned into text when read: a
// chart shows a few dozen of 100,000 labels at a time. Neighbouring rows mostly share a label
// (one stamp a minute covers many records), so only each run of equal neighbours is stored, with
// the row it starts at; a repeated label costs nothing per row.
class RowLabels {
public:
    // Adds a row whose label opens a new run, or a row that repeats the label of the row before.
    void appendNew(QByteArrayView bytes);
    void appendRepeat() { ++rows_; }

    int size() const { return rows_; }
    bool isEmpty() const { return rows_ == 0; }
    QString operator[](int row) const { return runText(runOf(row)); }
    QString front() const { return (*this)[0]; }
    QStringList toList() const;

    int runCount() const { return static_cast<int>(runEnds_.size()); }
    // The longest label's byte count and the bytes any label uses: enough to bound every label's
    // width without measuring each one.
    qsizetype longestLabelBytes() const { return longestLabelBytes_; }
    const std::array<bool, 256>& bytesInUse() const { return bytesInUse_; }
    int runOf(int row) const;
    QByteArrayView runBytes(int run) const;
    QString runText(int run) const;

    // Of the rows first, first + step, ... below end, those whose label differs from that of the
    // row before them in this sequence, the first always: a zoomed chart writes a minute once, not
    // under each of its records.
    std::vector<int> rowsWithNewText(int first, int step, int end) const;

private:
    std::string bytes_;  // appends of a few bytes stay inline, unlike QByteArray's
    std::vector<size_t> runEnds_;  // run k's bytes end at runEnds_[k]
    std::vector<int> runFirstRow_;
    int rows_ = 0;
    qsizetype longestLabelBytes_ = 0;
    std::array<bool, 256> bytesInUse_{};  // plain stores: no read-modify-write chain per byte
};

}  // namespace tuvrak
