/*
 * Stores every run's label bytes end to end in one array, with runEnds_ holding each run's end
 * offset. A row is read by finding its run and slicing out that run's bytes.
 */
#include "window/row_labels.h"

#include "telemetry/byte_text.h"

void RowLabels::appendNew(QByteArrayView bytes)
{
    bytes_.append(bytes);
    runEnds_.push_back(bytes_.size());
    runOfRow_.push_back(runCount() - 1);
}

QByteArrayView RowLabels::runBytes(int run) const
{
    // Runs "ab" and "cde" give runEnds_ {2, 5}, so run 1 starts at 2 and is 3 bytes long.
    const qsizetype begin = run > 0 ? runEnds_[static_cast<size_t>(run - 1)] : 0;
    return QByteArrayView(bytes_).sliced(begin, runEnds_[static_cast<size_t>(run)] - begin);
}

QString RowLabels::runText(int run) const
{
    return textFromBytes(runBytes(run));
}

QStringList RowLabels::toList() const
{
    QStringList list;
    list.reserve(size());
    for (int row = 0; row < size(); ++row)
        list.append((*this)[row]);
    return list;
}
