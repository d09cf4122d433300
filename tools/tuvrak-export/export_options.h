#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace tuvrak {

// What the command line asks for. One source: logs, a KISS server (--kiss with --save) or a
// followed log (--follow).
struct ExportOptions {
    bool csv = false;
    bool tlm = false;
    QStringList logs;
    QString kissHost;
    quint16 kissPort = 0;
    QString savePath;
    bool append = false;
    bool reconnect = false;
    QString followPath;
    bool stream = false;
    QString archive;  // with --kiss or --follow: the archive that takes what is received
    QString error;  // set when the arguments do not make one run; then the help text follows it
    QString helpText;

    bool isKiss() const { return !kissHost.isEmpty(); }
    bool isLive() const { return isKiss() || !followPath.isEmpty(); }
};

// Parses the program's arguments (--help prints and exits); csv and tlm are both set when neither is given.
ExportOptions readExportOptions(const QCoreApplication& app);

}  // namespace tuvrak
