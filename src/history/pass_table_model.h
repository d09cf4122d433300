#pragma once

#include "archive/archive_reader.h"
#include "telemetry/value_text.h"

#include <QAbstractTableModel>

#include <optional>
#include <vector>

namespace tuvrak {

// The archive's passes as a sortable table: station, start (UTC), duration, frames, min and max of
// each value channel, frames other stations heard too and the longest silence. Sorting is kept across new passes, so a
// live list stays in the user's order; indexes kept by views (the selection) follow their pass through sorting.
class PassTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        StationColumn,
        StartColumn,
        DurationColumn,
        FramesColumn,
        MinVoltageColumn,
        MaxVoltageColumn,
        MinTemperatureColumn,
        MaxTemperatureColumn,
        MinCounterColumn,
        MaxCounterColumn,
        SharedColumn,
        LongestSilenceColumn,
        ColumnCount
    };

    explicit PassTableModel(QObject* parent = nullptr);

    void setPasses(std::vector<ArchivePass> passes);
    const ArchivePass& pass(int row) const { return passes_[static_cast<size_t>(row)]; }
    // The row of the pass with that id, or -1.
    int rowOf(qint64 id) const;
    // The pass the user picked, by id: it stays picked while the list is refreshed and sorted.
    void setSelectedPass(qint64 id) { selectedPass_ = id; }
    // Its row now, or -1 when none is picked or it is gone.
    int selectedRow() const { return selectedPass_ ? rowOf(*selectedPass_) : -1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    void sortPasses();

    std::vector<ArchivePass> passes_;
    ValueText texts_;
    std::optional<qint64> selectedPass_;
    int sortColumn_ = StartColumn;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}  // namespace tuvrak
