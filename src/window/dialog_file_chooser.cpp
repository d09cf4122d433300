/*
 * Wraps the static QFileDialog calls and maps each answer to a FileChoice: an empty result means
 * the user cancelled, anything else is Chosen with the paths. TooMany is never returned here.
 */
#include "window/dialog_file_chooser.h"

#include "window/window_texts.h"

#include <QFileDialog>

namespace tuvrak {

// Qt's dialog has no limit on the length of the chosen names, so it never reports too many files.
FileChoice DialogFileChooser::chooseLogFiles(QWidget* parent)
{
    const QStringList paths = QFileDialog::getOpenFileNames(parent, windowtext::openDialogCaption(), QString(),
                                                            windowtext::openDialogFilters());
    // getOpenFileNames gives an empty list when the dialog is cancelled.
    if (paths.isEmpty())
        return {FileChoice::Cancelled, {}};
    return {FileChoice::Chosen, paths};
}

FileChoice DialogFileChooser::chooseLogToFollow(QWidget* parent)
{
    const QString path = QFileDialog::getOpenFileName(parent, windowtext::followDialogCaption(), QString(),
                                                      windowtext::openDialogFilters());
    if (path.isEmpty())
        return {FileChoice::Cancelled, {}};
    // A single path, so a Chosen result from this call holds exactly one entry.
    return {FileChoice::Chosen, {path}};
}

FileChoice DialogFileChooser::chooseFileToWrite(QWidget* parent, const QString& caption, const QString& proposedPath,
                                                const QString& filters)
{
    // The save dialog asks before an existing file is replaced, which is what FileChooser promises
    // its callers.
    const QString path = QFileDialog::getSaveFileName(parent, caption, proposedPath, filters);
    if (path.isEmpty())
        return {FileChoice::Cancelled, {}};
    return {FileChoice::Chosen, {path}};
}

}  // namespace tuvrak
