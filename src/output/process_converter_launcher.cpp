/*
 * Finds the converter and launches it detached. An executable file in the program's folder is
 * taken before one found on the search path.
 */
#include "output/process_converter_launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tuvrak {

ProcessConverterLauncher::ProcessConverterLauncher(const QString& programFolder, const QStringList& searchPath)
    : programFolder_(programFolder)
    , searchPath_(searchPath)
{
}

QString ProcessConverterLauncher::locate() const
{
    const QString name = QString::fromLatin1(ConverterName);
    const QFileInfo beside(QDir(programFolder_).filePath(name));
    if (beside.isFile() && beside.isExecutable())
        return beside.filePath();
    // findExecutable gives an empty string when nothing is found, and start takes that as a
    // missing converter.
    return QStandardPaths::findExecutable(name, searchPath_);
}

bool ProcessConverterLauncher::start(const QStringList& arguments)
{
    const QString program = locate();
    // An empty program ends the check before startDetached. Either failure returns false, which
    // saveScreenshot reports as a missing converter.
    return !program.isEmpty() && QProcess::startDetached(program, arguments);
}

}  // namespace tuvrak
