/*
 * Filters drag-enter and drop events on a target widget and accepts them only when the drag
 * carries at least one local file. A drop is accepted only if take_ also returns true. Being
 * parented to the target, the filter is freed along with it.
 */
#include "window/log_drops.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace tuvrak {

namespace {
QStringList droppedFiles(const QMimeData* mime)
{
    QStringList paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}
}  // namespace

LogDrops::LogDrops(QWidget& target, std::function<bool(const QStringList&)> take)
    : QObject(&target)
    , take_(std::move(take))
{
    target.setAcceptDrops(true);
    target.installEventFilter(this);
}

bool LogDrops::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList paths = droppedFiles(drop->mimeData());
    // On drag-enter only the presence of local files counts; take_ runs on the drop alone, and
    // never when there are no paths.
    if (paths.isEmpty() || (event->type() == QEvent::Drop && !take_(paths)))
        drop->ignore();
    else
        drop->acceptProposedAction();
    // Returning true for both outcomes keeps these events from reaching the target's own drag
    // handlers.
    return true;
}

}  // namespace tuvrak
