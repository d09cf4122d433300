/*
 * Runs each of the three built programs with --version and with --help while Qt is told to use a
 * platform that does not exist, and checks that each exits with 0 and writes the expected text to
 * standard output. Both options therefore have to be handled before any window or display is
 * needed.
 */
#include "tool_run.h"

#include "program_version.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tuvrak;

namespace {
// name is the text that --version must print before the version and that --help must mention; path
// is the executable that is run.
struct ProgramCase {
    const char* name;
    const char* path;
};

class VersionOption : public ::testing::TestWithParam<ProgramCase> { };

// A platform that does not exist: a program that started its GUI would fail.
ToolRun runWithoutDisplay(const char* path, const QString& argument)
{
    // The old value is kept so that it can be put back after the run and the next case sees the
    // environment as it was.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "none");
    ToolRun run = runTool(QString::fromUtf8(path), {argument});
    qputenv("QT_QPA_PLATFORM", platform);
    return run;
}

TEST_P(VersionOption, PrintsNameAndVersionWithoutADisplay)
{
    const ToolRun run = runWithoutDisplay(GetParam().path, QStringLiteral("--version"));
    EXPECT_EQ(run.exitCode, 0);
    // The bytes must match exactly: the name, one space, ProgramVersion, then a single newline.
    EXPECT_EQ(run.out, QByteArray(GetParam().name) + ' ' + ProgramVersion + '\n');
}

TEST_P(VersionOption, HelpPrintsUsageWithoutADisplay)
{
    const ToolRun run = runWithoutDisplay(GetParam().path, QStringLiteral("--help"));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Compared in lower case, so both "Usage: " and "usage: " pass.
    EXPECT_TRUE(run.out.toLower().startsWith("usage: ")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(GetParam().name));
    EXPECT_TRUE(run.out.contains("--version"));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, VersionOption,
                         ::testing::Values(ProgramCase{"tuvrak-decoder", TUVRAK_DECODER_PATH},
                                           ProgramCase{"tuvrak-export", TUVRAK_EXPORT_PATH},
                                           ProgramCase{"nconvert", NCONVERT_PATH}),
                         [](const auto& p) {
                             // gtest accepts only letters, digits and underscores in a case's
                             // name, so tuvrak-decoder becomes tuvrak_decoder.
                             std::string name = p.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
}  // namespace
