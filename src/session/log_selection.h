#pragma once

#include <QLocale>
#include <QStringList>

namespace tuvrak {

// The order in which one load decodes the chosen logs: alphabetical in the locale, letter case
// ignored; paths that collate alike follow their exact text, so the order is total and stable.
QStringList sortedLogPaths(QStringList paths, const QLocale& locale = QLocale());

}  // namespace tuvrak
