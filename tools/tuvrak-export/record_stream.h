#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

namespace tuvrak {

class RecordTable;
class ValueText;

// The CSV file's lines on a file descriptor while the records are decoded: the header, then each
// new record's line, written at once so a pipe reader sees it. A pipe or socket is written without
// blocking: what the reader does not take yet waits (as records in the table, at most a block of
// formatted lines besides), so a reader that stops never holds up decoding or a signal. A stream
// that cannot be written (a reader that went away) is named once on standard error.
class RecordStream : public QObject {
    Q_OBJECT

public:
    RecordStream(int fd, const RecordTable& table, const ValueText& texts);
    ~RecordStream() override;

    void writeHeader();
    // Writes the lines of the records added since the last call, as far as the reader takes them.
    // A table that became shorter (a followed log read again from its start) is written again
    // from its first record.
    void writeNewRecords();
    // Every line of the table has been written (or the stream broke).
    bool isDrained() const;
    // Gives up the lines not written yet; how many there were.
    int abandon();

signals:
    // The reader has taken the last line there was.
    void drained();

private:
    void fill();
    void flush();

    int fd_;
    int originalFlags_ = -1;  // restored when the stream ends; -1 when left blocking
    const RecordTable& table_;
    const ValueText& texts_;
    QByteArray pending_;  // formatted, not yet written
    int written_ = 0;  // records whose lines are in pending_ or written
    bool broken_ = false;
    QSocketNotifier* writable_ = nullptr;
};

}  // namespace tuvrak
