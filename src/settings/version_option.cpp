#include "settings/version_option.h"

#include "program_version.h"

#include <cstdio>
#include <string_view>

namespace tuvrak {

bool printVersionIfAsked(const char* program, int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            std::printf("%s %s\n", program, ProgramVersion);
            return true;
        }
    }
    return false;
}

}  // namespace tuvrak
