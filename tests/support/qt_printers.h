#pragma once

#include <QLocale>
#include <QString>

#include <ostream>

// Readable texts, locales and case rows in failure messages and test names.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QLocale& locale, std::ostream* out)
{
    *out << locale.name().toStdString();
}
