#include "window/frame_list.h"

#include "history/frame_table_model.h"

#include <QHeaderView>

namespace tuvrak {

FrameList::FrameList(FrameTableModel& frames, QWidget* parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("frameTable"));
    setModel(&frames);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Only the rows in sight are measured: a view may hold millions.
    horizontalHeader()->setResizeContentsPrecision(0);
}

}  // namespace tuvrak
