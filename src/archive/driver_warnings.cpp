/*
 * Installs a Qt message handler that drops warnings starting "Unable to free statement" and passes
 * every other message to the handler it replaced.
 */
#include "archive/driver_warnings.h"

#include <QString>
#include <QtGlobal>

namespace tuvrak {

namespace {
QtMessageHandler previousHandler = nullptr;

void dropFreeStatementWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("Unable to free statement")))
        return;
    previousHandler(type, context, text);
}
}  // namespace

void quietenDroppedConnectionWarnings()
{
    previousHandler = qInstallMessageHandler(dropFreeStatementWarnings);
}

}  // namespace tuvrak
