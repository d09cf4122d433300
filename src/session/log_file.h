#pragma once

#include <QFile>
#include <QString>

namespace tuvrak {

// Opens a log for reading; the reason when it cannot be, else an empty text. QFile opens a folder
// without complaint on some systems, and its reads would then fail vaguely or never end.
QString openLogFile(QFile& file, QIODevice::OpenMode mode = QIODevice::ReadOnly);

}  // namespace tuvrak
