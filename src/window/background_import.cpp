/*
 * Runs importLogs on a worker QThread and relays its progress and final report to this object's
 * thread through queued calls. The thread_ pointer doubles as the running flag: start refuses
 * while it is set, and the queued finish call clears it. Cancelling only sets an atomic flag,
 * which the progress callback reads on the worker.
 */
#include "window/background_import.h"

#include <QThread>

namespace tuvrak {

BackgroundImport::BackgroundImport(QObject* parent)
    : QObject(parent)
{
}

BackgroundImport::~BackgroundImport()
{
    cancel();
    if (thread_)
        thread_->wait();
}

bool BackgroundImport::start(const QString& location, const QString& station, qint64 passGapMs,
                             const QStringList& paths)
{
    if (thread_)
        return false;
    cancelled_ = false;
    // A QThread rather than a bare one: the import's session and writer use timers.
    thread_.reset(QThread::create([=, this] {
        const auto reportProgress = [this](const QString& logPath, qint64 position, qint64 size) {
            // For example, position 50 of size 200 gives 25; an unknown or empty size gives 0.
            const int percent = size > 0 ? int(position * 100 / size) : 0;
            QMetaObject::invokeMethod(this, [=, this] { emit progress(logPath, percent); }, Qt::QueuedConnection);
            return !cancelled_;
        };
        const ImportReport report = importLogs(location, station, passGapMs, paths, reportProgress);
        QMetaObject::invokeMethod(
            this,
            [report, this] {
                // Joins the worker, which is at the end of its function, before the QThread object
                // is freed.
                thread_->wait();
                thread_.reset();
                emit finished(report);
            },
            Qt::QueuedConnection);
    }));
    thread_->start();
    return true;
}

}  // namespace tuvrak
