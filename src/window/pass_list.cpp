/*
 * Wraps a PassTableModel in a sortable table that turns row picks into passChosen and multi-row
 * selections into compareAsked. It keeps a reference to the model and asks it for the picked row,
 * through selectedRow, when showPickedPass runs after a refresh. It also scrolls back to that row
 * whenever the model's layout changes after a sort. The refreshing_ flag is set only inside
 * showPickedPass and keeps that re-selection from choosing the pass again. The compare action is
 * enabled only while at least two rows are selected.
 */
#include "window/pass_list.h"

#include "history/pass_table_model.h"

#include "window/window_texts.h"

#include <QAction>
#include <QHeaderView>

#include <algorithm>

namespace tuvrak {

PassList::PassList(PassTableModel& passes, QWidget* parent)
    : QTableView(parent)
    , passes_(passes)
{
    setObjectName(QStringLiteral("passTable"));
    setModel(&passes);
    setSortingEnabled(true);
    // Calls the model's sort, so the list opens ordered by start, earliest first.
    sortByColumn(PassTableModel::StartColumn, Qt::AscendingOrder);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Parented to the view, so it is deleted with it.
    compare_ = new QAction(windowtext::comparePassesItem(), this);
    compare_->setObjectName(QStringLiteral("comparePassesAction"));
    compare_->setEnabled(false);
    connect(compare_, &QAction::triggered, this, [this] { emit compareAsked(selectedPassRows()); });
    addAction(compare_);
    // The view's own actions, here only the compare action, become its context menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    verticalHeader()->hide();
    // Each row is one text line high plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Only the rows in sight are measured: a list of years has tens of thousands.
    horizontalHeader()->setResizeContentsPrecision(0);
    // The current row changes on clicks and arrow keys alike; while showPickedPass selects the row
    // itself, nothing is chosen.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (!refreshing_ && current.isValid())
            emit passChosen(current.row());
    });
    // The picked pass again: its row's selection does not change.
    const auto again = [this](const QModelIndex& index) {
        if (index.isValid())
            emit passChosen(index.row());
    };
    // A click or activation on the already current row changes no selection, so currentRowChanged
    // stays silent and the pass is chosen here instead.
    connect(this, &QAbstractItemView::clicked, this, again);
    connect(this, &QAbstractItemView::activated, this, again);
    // A sort moves the picked pass to another row; following it keeps it visible.
    connect(&passes, &QAbstractItemModel::layoutChanged, this, &PassList::keepPickedPassInSight);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { compare_->setEnabled(selectionModel()->selectedRows().size() >= 2); });
}

std::vector<int> PassList::selectedPassRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model lists rows in the order they were picked, not by position.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void PassList::showPickedPass()
{
    refreshing_ = true;
    // A negative row means no pass is picked, and the selection is left as it is.
    if (const int row = passes_.selectedRow(); row >= 0)
        selectRow(row);
    refreshing_ = false;
    // Scrolls after the flag is cleared.
    keepPickedPassInSight();
}

void PassList::keepPickedPassInSight()
{
    if (const int row = passes_.selectedRow(); row >= 0)
        scrollTo(passes_.index(row, 0));
}

}  // namespace tuvrak
