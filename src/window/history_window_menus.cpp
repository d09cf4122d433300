/*
 * Builds the history window's menus and runs the exports and the pass comparison that they start.
 * Each export asks the file chooser for a path, proposing a name in the user's documents folder.
 * The work goes to the model only when a file was chosen. The comparison shows a status line and
 * leaves the rest to the model.
 */
#include "window/history_window.h"

#include "history/history_texts.h"
#include "window/file_chooser.h"
#include "window/history_chart.h"
#include "window/pass_list.h"
#include "window/window_texts.h"

#include <QDir>
#include <QMenuBar>
#include <QStandardPaths>

namespace tuvrak {

// The history window's menus: the exports of the range in view and the passes' comparison.

namespace {
QString proposedPath(const QString& name)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
}
}  // namespace

void HistoryWindow::buildMenus()
{
    QMenu* exportMenu = menuBar()->addMenu(windowtext::exportMenu());
    exportMenu->setObjectName(QStringLiteral("exportMenu"));
    QAction* csv = exportMenu->addAction(windowtext::exportCsvItem(), this, &HistoryWindow::exportCsv);
    csv->setObjectName(QStringLiteral("exportCsvAction"));
    QAction* picture = exportMenu->addAction(windowtext::exportPictureItem(), this, &HistoryWindow::exportPicture);
    picture->setObjectName(QStringLiteral("exportPictureAction"));
    QMenu* passesMenu = menuBar()->addMenu(windowtext::passesMenu());
    // The menu holds the list's own action, so both trigger the same thing.
    passesMenu->addAction(passList_->compareAction());
}

void HistoryWindow::comparePasses(const std::vector<int>& rows)
{
    // The status comes first; the comparison's ready or refused answer replaces it later.
    showStatus(historytext::comparing(int(rows.size())));
    model_.comparePasses(rows);
}

void HistoryWindow::exportCsv()
{
    const FileChoice choice = chooser_->chooseFileToWrite(
        this, windowtext::exportCsvCaption(), proposedPath(QStringLiteral("history.csv")), windowtext::csvFilter());
    // paths is read only when a file was chosen; any other outcome does nothing.
    if (choice.outcome == FileChoice::Chosen)
        model_.exportCsv(choice.paths.front(), locale());
}

void HistoryWindow::exportPicture()
{
    const FileChoice choice =
        chooser_->chooseFileToWrite(this, windowtext::exportPictureCaption(),
                                    proposedPath(QStringLiteral("history.png")), windowtext::pictureFilters());
    if (choice.outcome != FileChoice::Chosen)
        return;
    // The title is taken once here and captured by value; the painting callback only draws the
    // chart under it.
    const QString title = model_.pictureTitle(locale());
    model_.exportPicture(choice.paths.front(), chart_->pictureSize(),
                         [this, title](QPainter& painter) { chart_->paintPicture(painter, title); });
}

}  // namespace tuvrak
