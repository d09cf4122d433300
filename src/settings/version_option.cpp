/*
 * Answers --version and --help from the raw arguments, printing with C stdio so that no Qt
 * application object is needed.
 */
#include "settings/version_option.h"

#include "program_version.h"

#include <QString>

#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace tuvrak {

namespace {
bool isAsked(std::initializer_list<std::string_view> names, int argc, const char* const* argv)
{
    // Starts at 1 to skip the program's own name; an exact match anywhere counts, even after other
    // arguments.
    for (int i = 1; i < argc; ++i) {
        for (const std::string_view name : names) {
            if (argv[i] == name)
                return true;
        }
    }
    return false;
}
}  // namespace

bool printVersionIfAsked(const char* program, int argc, const char* const* argv)
{
    if (!isAsked({"--version"}, argc, argv))
        return false;
    std::printf("%s %s\n", program, ProgramVersion);
    return true;
}

bool printHelpIfAsked(const QString& help, int argc, const char* const* argv)
{
    if (!isAsked({"--help", "-h"}, argc, argv))
        return false;
    // fputs adds no line end, so help has to carry its own.
    std::fputs(qUtf8Printable(help), stdout);
    return true;
}

}  // namespace tuvrak
