/*
 * Parented to the main window, it adds the sample item to the File menu and lays a hint label over
 * the chart area until the session's first stream starts. Opening a sample looks for the sample
 * folder from the program folder and the generic data locations and loads the first pass found, or
 * else says in the status line where samples were expected.
 */
#include "window/empty_start.h"

#include "station/sample_passes.h"
#include "window/main_window.h"
#include "window/window_texts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>

namespace tuvrak {

EmptyStart::EmptyStart(MainWindow& window, QMenu& fileMenu, QWidget& chartArea)
    : QObject(&window)
    , window_(window)
    , programFolder_(QCoreApplication::applicationDirPath())
{
    setObjectName(QStringLiteral("emptyStart"));
    QAction* open = fileMenu.addAction(windowtext::openSampleItem(), this, &EmptyStart::openSamplePass);
    open->setObjectName(QStringLiteral("openSampleAction"));

    // Over the chart, which has nothing to draw yet; clicks go through to it.
    hint_ = new QLabel(windowtext::howToBegin(), &chartArea);
    hint_->setObjectName(QStringLiteral("howToBegin"));
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hint_->setContentsMargins(24, 24, 24, 24);
    hint_->setGeometry(chartArea.rect());
    // Hidden rather than deleted, so hintShown reads false from then on.
    connect(&window.session(), &DecodingSession::streamStarted, hint_, &QLabel::hide);
}

bool EmptyStart::hintShown() const
{
    return !hint_->isHidden();
}

void EmptyStart::openSamplePass()
{
    const QString samples =
        sampleFolder(programFolder_, QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    const QString pass = firstSamplePass(samples);
    if (pass.isEmpty()) {
        // With no sample folder found at all, the message names the folder expected beside the
        // program.
        const QString where = samples.isEmpty() ? sampleFolderBeside(programFolder_) : samples;
        window_.setStatusLine(windowtext::noSamplePass(QDir::toNativeSeparators(where)));
        return;
    }
    window_.loadLogs({pass});
}

}  // namespace tuvrak
