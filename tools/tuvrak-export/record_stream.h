#pragma once

#include <QByteArray>

#include <cstdio>

namespace tuvrak {

class RecordTable;
class ValueText;

// The CSV file's lines on a stream while the records are decoded: the header, then each new
// record's line, flushed per line so a pipe reader sees it at once. A stream that cannot be
// written (a reader that went away) is named once on standard error; decoding goes on.
class RecordStream {
public:
    RecordStream(std::FILE* out, const RecordTable& table, const ValueText& texts);

    void writeHeader();
    // Writes the lines of the records added since the last call. A table that became shorter
    // (a followed log read again from its start) is written again from its first record.
    void writeNewRecords();

private:
    void writeLine(const char* data, qsizetype size);

    std::FILE* out_;
    const RecordTable& table_;
    const ValueText& texts_;
    QByteArray line_;
    int written_ = 0;
    bool broken_ = false;
};

}  // namespace tuvrak
