#include "tool_run.h"

#include "program_version.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tuvrak;

namespace {
struct ProgramCase {
    const char* name;
    const char* path;
};

class VersionOption : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(VersionOption, PrintsNameAndVersionWithoutADisplay)
{
    // A platform that does not exist: a program that started its GUI would fail.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "none");
    const ToolRun run = runTool(QString::fromUtf8(GetParam().path), {QStringLiteral("--version")});
    qputenv("QT_QPA_PLATFORM", platform);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray(GetParam().name) + ' ' + ProgramVersion + '\n');
}

INSTANTIATE_TEST_SUITE_P(Programs, VersionOption,
                         ::testing::Values(ProgramCase{"tuvrak-decoder", TUVRAK_DECODER_PATH},
                                           ProgramCase{"tuvrak-export", TUVRAK_EXPORT_PATH},
                                           ProgramCase{"nconvert", NCONVERT_PATH}),
                         [](const auto& p) {
                             std::string name = p.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
}  // namespace
