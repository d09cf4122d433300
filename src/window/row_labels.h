#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

// The row labels of a chart series, kept as the log's bytes and turned into text when read: a
// chart shows a few dozen of 100,000 labels at a time. Neighbouring rows mostly share a label
// (one stamp a minute covers many records), so each run of equal neighbours is stored once and
// every row holds the index of its run.
class RowLabels {
public:
    void reserve(int rows) { runOfRow_.reserve(static_cast<size_t>(rows)); }

    // Adds a row whose label opens a new run, or a row that repeats the label of the row before.
    void appendNew(QByteArrayView bytes);
    void appendRepeat() { runOfRow_.push_back(runOfRow_.back()); }

    int size() const { return static_cast<int>(runOfRow_.size()); }
    bool isEmpty() const { return runOfRow_.empty(); }
    QString operator[](int row) const { return runText(runOfRow_[static_cast<size_t>(row)]); }
    QString front() const { return (*this)[0]; }
    QStringList toList() const;

    int runCount() const { return static_cast<int>(runEnds_.size()); }
    QByteArrayView runBytes(int run) const;
    QString runText(int run) const;

private:
    QByteArray bytes_;
    std::vector<qsizetype> runEnds_;  // run k ends at runEnds_[k]
    std::vector<int> runOfRow_;
};
