/*
 * Checks the export commands that write a CSV or TLM file beside the loaded log, with the log's
 * base name and a new extension, and the atomic write beneath them. Each result carries an ok flag
 * and a status text naming the path, with either success or the reason for failure. The tests
 * cover having no log yet and replacing an earlier file. They also cover folders and unwritable
 * places in the way, refusing to overwrite the log itself, a read-only earlier file and a write
 * that gives up halfway.
 */
#include "frames/status_panel_state.h"
#include "output/atomic_file.h"
#include "output/export_commands.h"
#include "telemetry/record_table.h"
#include "telemetry/value_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tuvrak;

namespace {
class ExportCommands : public ::testing::Test {
protected:
    // One record with four channel values, enough to check the CSV's last line.
    ExportCommands() { table.append(0).channelValue = {1.0, 2.0, 3.0, 4.0}; }

    // Gives paths inside a fresh temporary folder, which is removed with the fixture.
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    // An ASSERT inside a void helper ends only the helper on failure; the test itself goes on.
    static void put(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        // A file that cannot be read comes back empty, which fails any content comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ExportResult csv(const QString& logPath) const { return writeCsvFile(logPath, table, texts); }

    QTemporaryDir folder;
    RecordTable table;
    ValueText texts{QLocale(QLocale::English, QLocale::UnitedStates)};
};

TEST_F(ExportCommands, BeforeAnyLoadOnlySayNoInputFile)
{
    EXPECT_EQ(csv(QString()).statusText, QStringLiteral("no input file"));
    EXPECT_EQ(writeTlmFile(QString(), StatusPanelState()).statusText, QStringLiteral("no input file"));
    // Nothing was written anywhere in the folder.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(ExportCommands, WriteBesideTheLogAndReplaceAnEarlierFile)
{
    put(path("pass.csv"), "earlier");
    const ExportResult result = csv(path("pass.kss"));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.statusText, path("pass.csv") + QStringLiteral(" has been written"));
    // With the English locale, values show two decimals with a point, are separated by semicolons
    // and end in CR LF.
    EXPECT_TRUE(contentOf(path("pass.csv")).endsWith("1.00;2.00;3.00;4.00;\r\n"));

    const ExportResult tlm = writeTlmFile(path("pass.kss"), StatusPanelState());
    EXPECT_EQ(tlm.statusText, path("pass.tlm") + QStringLiteral(" has been written"));
    EXPECT_TRUE(contentOf(path("pass.tlm")).startsWith("Tuvrak-1 Telemetry Decoder\r\n"));
}

TEST_F(ExportCommands, FailedWritesSaySoWithPathAndReason)
{
    // A folder in place of pass.csv means the output cannot be opened as a file.
    QDir(folder.path()).mkdir(QStringLiteral("pass.csv"));  // a folder named like the output
    put(path("file"), "a regular file");
    // Each path fails in its own way. The output name is a folder, the parent is a regular file,
    // the parent folder is missing, or /proc does not take new files.
    const QString logs[] = {path("pass.kss"), path("file/under.kss"), path("missing/pass.kss"),
                            QStringLiteral("/proc/tuvrak-export-test.kss")};
    for (const QString& log : logs) {
        const ExportResult result = csv(log);
        EXPECT_FALSE(result.ok) << log.toStdString();
        EXPECT_TRUE(result.statusText.contains(QStringLiteral(" could not be written: ")))
            << result.statusText.toStdString();
        EXPECT_FALSE(result.statusText.contains(QStringLiteral("has been written")));
    }
    // The regular file used as a parent is left untouched.
    EXPECT_EQ(contentOf(path("file")), "a regular file");
}

TEST_F(ExportCommands, NeverReplaceTheLogItself)
{
    put(path("pass.csv"), "log bytes");
    // A log named pass.csv would have its CSV land on the log itself, so the command refuses.
    const ExportResult result = csv(path("pass.csv"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.statusText.contains(QStringLiteral("is the log file itself")));
    EXPECT_EQ(contentOf(path("pass.csv")), "log bytes");
}

TEST_F(ExportCommands, ReadOnlyEarlierFileStaysWhole)
{
    // root ignores file permissions, so this check means nothing when run as root.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may replace a read-only file";
    put(path("pass.csv"), "earlier");
    QFile::setPermissions(path("pass.csv"), QFile::ReadOwner);
    const ExportResult result = csv(path("pass.kss"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(contentOf(path("pass.csv")), "earlier");
}

TEST_F(ExportCommands, AWriteThatFailsHalfwayLeavesTheEarlierFileWhole)
{
    put(path("pass.csv"), "earlier");
    // The writer returns false after writing only part of its output, so the outcome fails and the
    // old content stays.
    const WriteOutcome outcome = writeFileAtomically(path("pass.csv"), [](QIODevice& out) {
        out.write("half");
        return false;
    });
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(contentOf(path("pass.csv")), "earlier");
    // No leftover temporary file remains beside the output.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("pass.csv")});
}
}  // namespace
