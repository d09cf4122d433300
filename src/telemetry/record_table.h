#pragma once

#include "telemetry/telemetry_record.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// The decoded records of the current load, addressed 1 to RecordCount(). Grows with the load;
// every record starts empty.
class RecordTable {
public:
    int RecordCount() const { return static_cast<int>(records_.size()); }

    // Start of a new load: RecordCount becomes 0 and the stamps of the earlier load are dropped.
    void reset();

    // Stores a stamp text's bytes once; records refer to it by the returned id.
    StampId addStamp(QByteArrayView bytes);

    // Appends an empty record with the given stamp and returns it for filling.
    TelemetryRecord& append(StampId stamp);

    // n counts from 1.
    const TelemetryRecord& record(int n) const { return records_[static_cast<size_t>(n - 1)]; }
    double value(int n, int channel) const { return record(n).ChannelValue[static_cast<size_t>(channel)]; }
    QByteArrayView stampBytes(int n) const;
    QString StampText(int n) const;
    QString MessageText(int n) const;

    // Bytes held by the table, for the memory benchmark.
    qsizetype memoryUsage() const;

private:
    std::vector<TelemetryRecord> records_;
    QByteArray stampBytes_;
    std::vector<qsizetype> stampEnds_;  // stamp id k ends at stampEnds_[k-1]
};
