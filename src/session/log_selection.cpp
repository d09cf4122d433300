#include "session/log_selection.h"

#include <QCollator>

#include <algorithm>

namespace tuvrak {

QStringList sortedLogPaths(QStringList paths, const QLocale& locale)
{
    // The C locale's collation is the code points' order, which puts every accented name after "z";
    // the neutral Unicode order (English uses it unchanged) is what a person means by alphabetical.
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(paths.begin(), paths.end(), [&collator](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return paths;
}

}  // namespace tuvrak
