#pragma once

#include "archive/archive_reader.h"
#include "telemetry/value_text.h"

#include <QAbstractTableModel>

#include <vector>

namespace tuvrak {

// The archive's stations at a glance, one row each: name, position, first and last heard (UTC),
// passes, frames, frames heard only there and bytes that were no frame. Sortable by any column;
// the order is kept when the stations are read again, and views' indexes follow their station.
class StationTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        NameColumn,
        PositionColumn,
        FirstHeardColumn,
        LastHeardColumn,
        PassesColumn,
        FramesColumn,
        HeardOnlyHereColumn,
        StrayBytesColumn,
        ColumnCount
    };

    explicit StationTableModel(QObject* parent = nullptr);

    void setStations(std::vector<ArchiveStation> stations);
    const ArchiveStation& station(int row) const { return stations_[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    // The rows in the order the sort column asks; returns each old row's new row.
    std::vector<int> order();

    std::vector<ArchiveStation> stations_;
    ValueText texts_;
    int sortColumn_ = NameColumn;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

// "48.2000 N, 16.4000 E": where a station stands, with the locale's decimal separator.
QString positionText(double latitude, double longitude, const QLocale& locale);

}  // namespace tuvrak
