#include "window/program_start.h"

#include "window/main_window.h"

#include <QFileInfo>
#include <QTimer>

namespace tuvrak {

void startProgram(MainWindow& window, const QStringList& arguments)
{
    window.show();
    QStringList paths;
    // The status line and the exports name the logs by their full paths.
    for (const QString& argument : arguments.mid(1))
        paths.append(QFileInfo(argument).absoluteFilePath());
    if (!paths.isEmpty())
        QTimer::singleShot(0, &window, [&window, paths] { window.loadLogs(paths); });
}

}  // namespace tuvrak
