/*
 * Runs tuvrak-export as a child process on small logs written by the fixture, and checks the CSV
 * and TLM files, their text in two locales, the messages and the exit codes. Exit code 0 is
 * success, 1 a failure the run reports, and 2 arguments it refuses. The fixture writes A.kss with
 * two frames and b.kss with one. A run decodes its logs as one load, and the exports are named
 * after the last log in path order.
 */
#include "tool_run.h"

#include "log_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuvrak;

using namespace logbuilder;

namespace {
// A 53-byte telemetry frame: time, voltage (raw * 0.0029 + 0.023), temperature and counter.
QByteArray telemetryFrame(quint32 time, quint16 voltage, quint8 counter)
{
    // Offset 47 gets 0xFFFF, which shows as -277,92 in the temperature column of every row below.
    QByteArray content = telemetryContent(53);
    putUInt32(content, 39, time);
    putUInt16(content, 44, voltage);
    putUInt16(content, 47, 0xFFFF);
    content[49] = static_cast<char>(counter);
    return kissFrame(content);
}

class TuvrakExport : public ::testing::Test {
protected:
    TuvrakExport()
    {
        // Decoded in path order, letter case ignored: A.kss before b.kss; files land beside b.kss.
        put("b.kss", telemetryFrame(1439976000, 1000, 9));
        put("A.kss", telemetryFrame(1439975000, 100, 1) + telemetryFrame(1439975500, 200, 2));
    }

    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    void put(const char* name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray contentOf(const char* name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The locale defaults to en_US, whose decimal point the expected texts use; de_DE gives
    // commas.
    ToolRun exportLogs(QStringList arguments, const QString& locale = QStringLiteral("en_US.UTF-8")) const
    {
        return runTool(QStringLiteral(TUVRAK_EXPORT_PATH), arguments, locale);
    }

    QTemporaryDir folder;
};

TEST_F(TuvrakExport, WritesBothFilesOfOneLoadBesideTheLastLog)
{
    // b.kss is given first, yet A.kss is decoded first, and the exports are named after b.kss, the
    // last log in path order.
    const ToolRun run = exportLogs({path("b.kss"), path("A.kss")}, QStringLiteral("de_DE.UTF-8"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, (path("b.csv") + " has been written\n" + path("b.tlm") + " has been written\n").toUtf8());
    // Voltages follow raw * 0.0029 + 0.023: 100 gives 0.313, shown as 0,31; 200 gives 0,60; 1000
    // gives 2.923, shown as 2,92. Numbers use the German decimal comma, and lines end in CRLF.
    EXPECT_EQ(contentOf("b.csv"),
              "timestamp        ;Batt bus voltage ;OBC temperature  ;cmd counter      ;\r\n"
              "1439975000,00;0,31;-277,92;1,00;\r\n"
              "1439975500,00;0,60;-277,92;2,00;\r\n"
              "1439976000,00;2,92;-277,92;9,00;\r\n");
    // The TLM holds one value per field, taken from the last frame: counter 9 and 2,92 V, with its
    // time as a German date.
    EXPECT_EQ(contentOf("b.tlm"),
              "Tuvrak-1 Telemetry Decoder\r\n" + QByteArray(55, '=')
                  + "\r\n\r\n"
                    "timestamp                       19.08.2015 09:20:00          \r\n"
                    "Batt bus voltage                2,92      V         \r\n"
                    "OBC temperature                 -277,92   C         \r\n"
                    "cmd counter                     9                   \r\n");
    // One load gives one pair of files, with none for A.kss.
    EXPECT_FALSE(QFile::exists(path("A.csv")));
}

TEST_F(TuvrakExport, WritesOnlyTheAskedFile)
{
    const ToolRun run = exportLogs({QStringLiteral("--tlm"), path("A.kss")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // 0.60 with a decimal point under the default en_US locale.
    EXPECT_TRUE(contentOf("A.tlm").contains("Batt bus voltage                0.60      V"));
    EXPECT_FALSE(QFile::exists(path("A.csv")));
}

TEST_F(TuvrakExport, FailuresExitNonZeroWithAMessage)
{
    // A folder named b.csv blocks the CSV, while the TLM can still be written.
    QDir(folder.path()).mkdir(QStringLiteral("b.csv"));
    const ToolRun unwritable = exportLogs({path("b.kss")});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.err.contains((path("b.csv") + " could not be written: ").toUtf8()));
    EXPECT_TRUE(unwritable.out.contains(" has been written"));  // the TLM file still is
    EXPECT_TRUE(unwritable.err.contains(("the exports could not be written in " + folder.path()
                                         + "; --output-dir DIR writes them into another folder\n")
                                            .toUtf8()))
        << unwritable.err.toStdString();

    // missing.kss sorts after A.kss and would name the exports, but the unreadable log fails the
    // run and no missing.csv is written.
    const ToolRun unreadable = exportLogs({QStringLiteral("--csv"), path("A.kss"), path("missing.kss")});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_TRUE(unreadable.err.contains(path("missing.kss").toUtf8()));
    EXPECT_FALSE(QFile::exists(path("missing.csv")));

    // A run with no arguments at all is an argument error, exit 2.
    EXPECT_EQ(exportLogs({}).exitCode, 2);
}

TEST_F(TuvrakExport, AFileWithoutFramesIsNamedAndALoadWithoutAnyFailsWithItsFilesWritten)
{
    // A file named like a WAV recording that holds no frames.
    put("recording.wav", QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) + QByteArray(4000, '\x11'));
    const QByteArray named = (path("recording.wav") + ": no Tuvrak-1 frames found").toUtf8();
    // Alone it fails with 1, yet its CSV is still written, with the header as its only line.
    const ToolRun alone = exportLogs({QStringLiteral("--csv"), path("recording.wav")});
    EXPECT_EQ(alone.exitCode, 1);
    EXPECT_TRUE(alone.err.contains(named)) << alone.err.toStdString();
    EXPECT_TRUE(alone.out.contains(" has been written"));
    EXPECT_EQ(contentOf("recording.csv").count('\n'), 1);  // the header

    // With A.kss's frames in the same load the run succeeds, and it still names the file without
    // frames.
    const ToolRun withALog = exportLogs({QStringLiteral("--csv"), path("A.kss"), path("recording.wav")});
    EXPECT_EQ(withALog.exitCode, 0);
    EXPECT_TRUE(withALog.err.contains(named)) << withALog.err.toStdString();
}

TEST(KissArgument, TakesAHostWithOrWithoutPortAndIpv6InBrackets)
{
    // Nothing resolves under .invalid, so each run ends at once naming the server it would have used.
    const struct {
        const char* argument;
        const char* named;  // null: refused as an argument
    } cases[] = {
        {"nowhere.invalid", "nowhere.invalid:8001 could not be read"},
        {"nowhere.invalid:7300", "nowhere.invalid:7300 could not be read"},
        {"[::1]:1", "[::1]:1 could not be read"},
        {"nowhere.invalid:", nullptr},
        {"[::1", nullptr},
        {"[::1]7300", nullptr},
        {"nowhere.invalid:70000", nullptr},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const ToolRun run = runTool(QStringLiteral(TUVRAK_EXPORT_PATH),
                                    {QStringLiteral("--kiss"), QString::fromLatin1(c.argument),
                                     QStringLiteral("--save"), folder.filePath(QStringLiteral("pass.kss"))});
        // A run that names its server exits 1 after failing to reach it, while a refused argument
        // exits 2. Without a port 8001 is used, and 70000 is above the highest TCP port, 65535.
        EXPECT_EQ(run.exitCode, c.named ? 1 : 2);
        if (c.named) {
            EXPECT_TRUE(run.err.contains(c.named)) << run.err.toStdString();
        }
    }
}

// A log the user cannot write beside (a read-only share): the exports go into --output-dir.
TEST_F(TuvrakExport, OutputDirTakesTheExportsUnderTheLogsName)
{
    // The blocking b.csv folder beside the log does not matter once --output-dir is given.
    QDir(folder.path()).mkdir(QStringLiteral("b.csv"));
    QDir(folder.path()).mkdir(QStringLiteral("out"));
    const ToolRun run = exportLogs({QStringLiteral("--output-dir"), path("out"), path("A.kss"), path("b.kss")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out,
              (path("out/b.csv") + " has been written\n" + path("out/b.tlm") + " has been written\n").toUtf8());
    // en_US decimal points, in the row of b.kss's frame, the last of the load.
    EXPECT_TRUE(contentOf("out/b.csv").endsWith("1439976000.00;2.92;-277.92;9.00;\r\n"));
    // Nothing is written beside the log.
    EXPECT_FALSE(QFile::exists(path("b.tlm")));

    // A missing output folder is not created, and the run fails with 1.
    const ToolRun missing = exportLogs({QStringLiteral("--output-dir"), path("none"), path("b.kss")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains((path("none/b.csv") + " could not be written: ").toUtf8()));
    EXPECT_FALSE(missing.err.contains("--output-dir DIR")) << "the folder was the user's own choice";
}
}  // namespace

// One mode a run, each with its own options; the usage lists every mode and option.
TEST(CommandLine, EachModeTakesItsOwnOptionsAndTheUsageListsThemAll)
{
    const struct {
        QStringList arguments;
        const char* named;
    } refused[] = {
        {{"--passes", "--csv"}, "--csv does not go with --passes"},
        {{"--follow", "a.kss", "--save", "b.kss"}, "--save does not go with --follow"},
        {{"--kiss", "localhost", "--import", "a.kss"}, "give one of --kiss, --import"},
        {{"--passes", "a.kss"}, "file arguments do not go with --passes"},
        {{"a.kss", "--station", "DL2ABC"}, "--station does not go with log files"},
        {{"--rename-station", "OLD"}, "--rename-station needs the new name after the old one"},
        {{"--submit", "http://localhost:8080/api/telemetry/"}, "no log file given"},
        {{"--submit", "http://h/", "--start-time", "soon", "a.kss"},
         "--start-time takes an ISO 8601 time, not \"soon\""},
        {{"--outbox", "--station", "DL2ABC"}, "--station does not go with --outbox"},
        {{"--outbox", "a.kss"}, "file arguments do not go with --outbox"},
    };
    // Each refusal exits 2, and its standard error starts with the program's name and the reason,
    // followed by the usage, which --forget-import marks.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ToolRun run = runTool(QStringLiteral(TUVRAK_EXPORT_PATH), c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.startsWith(QByteArray("tuvrak-export: ") + c.named)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("--forget-import")) << "the usage follows";
    }
    // --help prints the usage on standard output and exits 0, and each of the 24 options below
    // must appear in it.
    const ToolRun help = runTool(QStringLiteral(TUVRAK_EXPORT_PATH), {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--csv",           "--tlm",       "--stream", "--output-dir", "--kiss",    "--save",
          "--append",        "--reconnect", "--follow", "--archive",    "--station", "--import",
          "--passes",        "--export",    "--from",   "--to",         "--rebuild", "--rename-station",
          "--forget-import", "--backup",    "--submit", "--start-time", "--outbox",  "--version"}) {
        EXPECT_TRUE(help.out.contains(option)) << option;
    }
}
