/*
 * Tests withExtension, which turns a log path into its export's path by replacing only the file
 * name's extension.
 */
#include "output/export_path.h"

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
TEST(ExportPath, ReplacesOnlyTheFileNamesExtension)
{
    const struct {
        const char* log;
        const char* csv;
    } cases[] = {
        {"/logs/pass.kss", "/logs/pass.csv"},     {"/data.old/pass.kss", "/data.old/pass.csv"},
        {"/data.old/pass", "/data.old/pass.csv"}, {"/logs/pass.2024.kss", "/logs/pass.2024.csv"},
        {"/logs/pass.", "/logs/pass.csv"},        {"pass", "pass.csv"},
    };
    // A trailing dot counts as an empty extension: "/logs/pass." gives "/logs/pass.csv", not
    // "/logs/pass..csv".
    for (const auto& c : cases)
        EXPECT_EQ(withExtension(QString::fromUtf8(c.log), QStringLiteral("csv")), QString::fromUtf8(c.csv)) << c.log;
}
}  // namespace
