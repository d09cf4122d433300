#pragma once

#include "archive/archive_reader.h"
#include "telemetry/value_text.h"

#include <QAbstractTableModel>

#include <vector>

namespace tuvrak {

// The frames in view, one row each in time order or sorted by a column: time (UTC), layout (the
// frame's length value), length, the three channels, the message, the bytes in hex and each
// station's reception with its time. Read a page at a time as the view scrolls down (fetchMore asks
// for the next page through pageWanted), so a range of millions of frames costs one page to show;
// the archive sorts, so a sort starts again at the first page.
class FrameTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        TimeColumn,
        LayoutColumn,
        LengthColumn,
        VoltageColumn,
        TemperatureColumn,
        CounterColumn,
        MessageColumn,
        BytesColumn,
        ReceptionsColumn,
        ColumnCount
    };

    explicit FrameTableModel(QObject* parent = nullptr);

    // Frames of another range: none until its first page comes.
    void clear();
    // A page of the range; more when the range holds frames after it.
    void appendPage(std::vector<ArchiveSample> samples, bool more);
    int pageFrames() const { return pageFrames_; }
    void setPageFrames(int frames) { pageFrames_ = frames; }
    const SampleOrder& order() const { return order_; }
    // Every column but the receptions.
    static bool sortable(int column);
    int sortColumn() const;
    Qt::SortOrder sortOrder() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Empties the rows and asks for the first page in the new order (orderChanged); a column that
    // cannot be sorted by is ignored.
    void sort(int column, Qt::SortOrder order) override;

    // The headings and then these rows, in order, as tab-separated lines (as spreadsheets paste them).
    QString tabSeparated(QList<int> rows) const;

signals:
    // The view scrolled to the end of the frames read so far: the next page is due.
    void pageWanted();
    // Sorted by another column or the other way: the frames start again at the first page.
    void orderChanged();

private:
    QString text(const ArchiveSample& frame, int column) const;

    std::vector<ArchiveSample> frames_;
    ValueText texts_;
    SampleOrder order_;
    int pageFrames_ = 500;
    bool more_ = false;
    bool asking_ = false;  // a page was asked for and has not come
};

}  // namespace tuvrak
