/*
 * Runs importer_ on a worker thread through QtConcurrent and reports back on this object's thread:
 * progress percentages are queued to it, and the watcher's finished signal clears running_ and
 * emits the report. Only one import runs at a time; the progress callback returns false once
 * cancelled_ is set.
 */
#include "station/background_import.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

namespace tuvrak {

BackgroundImport::BackgroundImport(QObject* parent)
    : QObject(parent)
{
    connect(&watcher_, &QFutureWatcher<ImportReport>::finished, this, &BackgroundImport::end);
}

BackgroundImport::~BackgroundImport()
{
    cancel();
    // Waits because the worker's callback still uses this object.
    watcher_.waitForFinished();
}

bool BackgroundImport::start(const QString& location, const QString& station, qint64 passGapMs,
                             const QStringList& paths, const ImportOptions& options)
{
    if (running_)
        return false;
    running_ = true;
    cancelled_ = false;
    const auto reportProgress = [this](const QString& logPath, qint64 position, qint64 size) {
        // E.g. position 250 of size 1000 gives 25; a size of 0 gives 0 instead of dividing by
        // zero.
        const int percent = size > 0 ? int(position * 100 / size) : 0;
        QMetaObject::invokeMethod(
            this, [=, this] { emit progress(logPath, percent); }, Qt::QueuedConnection);
        return !cancelled_;
    };
    watcher_.setFuture(QtConcurrent::run(importer_, location, station, passGapMs, paths, reportProgress, options));
    return true;
}

void BackgroundImport::end()
{
    running_ = false;
    emit finished(watcher_.result());
}

void BackgroundImport::waitUntilIdle()
{
    // Loops because a finished handler run by the posted events may start another import.
    while (running_) {
        watcher_.waitForFinished();
        // The watcher says it finished through the event queue; a handler may start the next import.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(&watcher_);
    }
}

}  // namespace tuvrak
