#include "window/frame_list.h"

#include "history/frame_table_model.h"

#include "window/window_texts.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace tuvrak {

FrameList::FrameList(FrameTableModel& frames, QWidget* parent)
    : QTableView(parent)
    , frames_(frames)
{
    setObjectName(QStringLiteral("frameTable"));
    setModel(&frames);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Only the rows in sight are measured: a view may hold millions.
    horizontalHeader()->setResizeContentsPrecision(0);
    // The archive sorts: a click asks the model, which starts again at the first page. A column it
    // cannot sort by keeps the indicator where it was.
    horizontalHeader()->setSortIndicator(frames.sortColumn(), frames.sortOrder());
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        if (!FrameTableModel::sortable(column)) {
            horizontalHeader()->setSortIndicator(frames_.sortColumn(), frames_.sortOrder());
            return;
        }
        frames_.sort(column, order);
        scrollToTop();
    });
    auto* exportFrames = new QAction(windowtext::exportFramesItem(), this);
    exportFrames->setObjectName(QStringLiteral("exportFramesAction"));
    connect(exportFrames, &QAction::triggered, this, &FrameList::exportAsked);
    addAction(exportFrames);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void FrameList::keyPressEvent(QKeyEvent* event)
{
    if (!event->matches(QKeySequence::Copy)) {
        QTableView::keyPressEvent(event);
        return;
    }
    QList<int> rows;
    for (const QModelIndex& row : selectionModel()->selectedRows())
        rows << row.row();
    if (!rows.isEmpty())
        QGuiApplication::clipboard()->setText(frames_.tabSeparated(rows));
    event->accept();
}

}  // namespace tuvrak
