#pragma once

#include <QString>

#include <cstdio>

namespace tuvrak {

// The exporter's exit status.
enum ExitCode { Done = 0, Failed = 1, BadArguments = 2 };

// A line on standard output or error, there at once: a pipe reader sees progress as it happens.
inline void printLine(std::FILE* stream, const QString& text)
{
    std::fprintf(stream, "%s\n", qUtf8Printable(text));
    std::fflush(stream);
}

// Names what is wrong with the arguments, then the help.
inline int badArguments(const QString& error, const QString& helpText)
{
    printLine(stderr, QStringLiteral("tuvrak-export: ") + error);
    printLine(stderr, helpText);
    return BadArguments;
}

}  // namespace tuvrak
