#pragma once

#include "settings/settings.h"

#include <QString>
#include <QStringList>

namespace tuvrak {

// The program's arguments over conf.ini: --archive DB and --listen HOST:PORT.
struct ServerOptions {
    QString archive;
    QString listen;
    QString error;  // the arguments are not understood
};

ServerOptions readServerOptions(const QStringList& arguments, const Settings& settings);
QString serverHelp();

}  // namespace tuvrak
