// tuvrak-export's archive commands, run as the program, on SQLite or on the test's PostgreSQL server.
#include "archive/archive_database.h"
#include "archive/archive_reader.h"
#include "archive/archive_schema.h"
#include "qt_printers.h"
#include "test_archive.h"
#include "tool_run.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
const QString From = QStringLiteral("2015-08-19T00:00:00Z");
const QString To = QStringLiteral("2015-08-20T00:00:00Z");
const QString Program = QStringLiteral(TUVRAK_EXPORT_PATH);

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ArchiveCommands : public ::testing::Test {
protected:
    QString path(const QString& name) const { return archive.dir.filePath(name); }

    QString writeLog(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // tuvrak-export --archive location (the test's archive by default) with the arguments.
    ToolRun onArchive(const QStringList& arguments, const QString& location = {}) const
    {
        return runTool(Program,
                       QStringList{QStringLiteral("--archive"), location.isEmpty() ? archive.location : location}
                           + arguments);
    }

    // A log of frames 10 s apart from T0 + shiftMs, imported under station.
    QString imported(const QString& name, const QString& station, int frames, qint64 shiftMs = 0) const
    {
        QString log = writeLog(name, nightOfClockFrames(frames, shiftMs));
        const ToolRun run = onArchive({QStringLiteral("--import"), log, QStringLiteral("--station"), station});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return log;
    }

    TestArchive archive;
};

struct Refusal {
    const char* name;
    QStringList arguments;
    QString message;  // the whole of standard error
    QString untouched;  // a file that stays as it was, or is not made
};

// What a reading command cannot answer is said, with exit status 1; no file is written or replaced.
TEST_F(ArchiveCommands, ReadingCommandsSayWhatTheyCannotAnswer)
{
    const QString log = imported(QStringLiteral("alpha.kss"), QStringLiteral("OK1TVR"), 20);
    const QString out = path(QStringLiteral("out.csv"));
    const QString nosuch = QStringLiteral("The archive %1 holds no station nosuch").arg(archive.location);
    std::vector<Refusal> cases{
        {"UnknownStationsPasses", {"--passes", "--station", "nosuch"}, nosuch, out},
        {"UnknownStationsFrames", {"--export", out, "--from", From, "--to", To, "--station", "nosuch"}, nosuch, out},
        {"ReversedRange",
         {"--export", out, "--from", To, "--to", From},
         "tuvrak-export: --from must come before --to",
         out},
        {"EmptyRange",
         {"--export", out, "--from", From, "--to", From},
         "tuvrak-export: --from must come before --to",
         out},
        {"ExportOntoAnArchivedLog",
         {"--export", log, "--from", From, "--to", To},
         log + " is a log the archive was imported from and is not replaced",
         log},
    };
    if (!TestArchive::onPostgres()) {
        cases.push_back({"ExportOntoTheArchive",
                         {"--export", archive.location, "--from", From, "--to", To},
                         archive.location + " belongs to the archive and is not replaced",
                         archive.location});
        // A reader keeps the write-ahead log beside the file while it reads.
        const QString wal = archive.location + "-wal";
        cases.push_back({"ExportOntoItsWriteAheadLog",
                         {"--export", wal, "--from", From, "--to", To},
                         wal + " belongs to the archive and is not replaced",
                         archive.location});
    }
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = contentOf(c.untouched);
        const ToolRun run = onArchive(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(QString::fromUtf8(run.err), c.message + '\n');
        EXPECT_EQ(run.out, QByteArray());
        EXPECT_EQ(contentOf(c.untouched), before);
    }
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(ArchiveCommands, PassesOfOneStationAreThoseItHeard)
{
    imported(QStringLiteral("a.kss"), QStringLiteral("OK1TVR"), 20);
    imported(QStringLiteral("b.kss"), QStringLiteral("DL2ABC"), 20, 3'600'000);
    const ToolRun all = onArchive({QStringLiteral("--passes")});
    EXPECT_EQ(all.out.count('\n'), 3) << all.out.toStdString();
    const ToolRun one = onArchive({QStringLiteral("--passes"), QStringLiteral("--station"), QStringLiteral("DL2ABC")});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    const QList<QByteArray> lines = one.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << one.out.toStdString();
    EXPECT_TRUE(lines[1].startsWith("DL2ABC   2015-08-19T10:20:00.000Z")) << lines[1].toStdString();
}

// Reading never creates an archive: a SQLite file that is not there stays so, an empty database
// on the server stays empty.
TEST_F(ArchiveCommands, ReadingAnArchiveThatIsNotThereCreatesNone)
{
    const QString out = path(QStringLiteral("out.csv"));
    const QString message = TestArchive::onPostgres()
        ? archive.location + " holds no telemetry archive\n"
        : "Cannot open the archive " + archive.location + ": does not exist\n";
    for (const QStringList& arguments :
         {QStringList{"--passes"}, QStringList{"--export", out, "--from", From, "--to", To}, QStringList{"--passes"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ToolRun run = onArchive(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(QString::fromUtf8(run.err), message);
    }
    EXPECT_FALSE(QFile::exists(out));
    if (!TestArchive::onPostgres()) {
        EXPECT_EQ(QDir(archive.dir.path()).entryList(QDir::Files), QStringList());
    }
}

TEST_F(ArchiveCommands, ReadersNameAnArchiveOfAnotherVersion)
{
    imported(QStringLiteral("alpha.kss"), QStringLiteral("OK1TVR"), 5);
    // Schema 0 is an archive whose making never ended: a writer cannot bring it up to date either.
    const struct {
        int version;
        QString message;
    } cases[] = {
        {0,
         archive.location
             + QStringLiteral(" is an archive of an older program (schema 0; this one reads %1); an import or "
                              "--rebuild brings it up to date\n")
                   .arg(ArchiveSchemaVersion)},
        {99,
         archive.location
             + QStringLiteral(" is an archive of a newer program (schema 99, written by version 1.4 or later; this "
                              "one knows up to %1)\n")
                   .arg(ArchiveSchemaVersion)},
    };
    QString error;
    const auto writer = ArchiveDatabase::open(archive.location, &error);
    ASSERT_TRUE(writer) << error.toStdString();
    QSqlQuery query(writer->db());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        ASSERT_TRUE(
            query.exec(QStringLiteral("UPDATE archive_schema SET version = %1, program = '1.4'").arg(c.version)));
        const ToolRun run = onArchive({QStringLiteral("--passes")});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(QString::fromUtf8(run.err), c.message);
    }
}

// Where the archive cannot be opened, --import names why before any log and claims nothing; a
// password never shows, and an address that does not parse is not taken for the local server.
TEST_F(ArchiveCommands, AnArchiveThatCannotBeOpenedIsNamedBeforeAnything)
{
    const QString log = writeLog(QStringLiteral("alpha.kss"), nightOfClockFrames(5, 0));
    const struct {
        QString location;
        QString reason;  // the start of standard error after "Cannot open the archive "
    } cases[] = {
        {path(QStringLiteral("missing/folder/archive.sqlite")),
         path(QStringLiteral("missing/folder/archive.sqlite: "))},
        {QStringLiteral("postgresql://tuvrak@127.0.0.1:1/tuvrak"),
         QStringLiteral("postgresql://tuvrak@127.0.0.1:1/tuvrak: ")},
        {QStringLiteral("postgresql://tuvrak:secret@127.0.0.1:1/tuvrak"),
         QStringLiteral("postgresql://tuvrak@127.0.0.1:1/tuvrak: the address holds a password; give it in ~/.pgpass, "
                        "PGPASSFILE or PGPASSWORD instead\n")},
        {QStringLiteral("postgresql://tuvrak@127.0.0.1:1/tuvrak?password=secret"),
         QStringLiteral("postgresql://tuvrak@127.0.0.1:1/tuvrak?password=***: the address holds a password")},
        {QStringLiteral("postgresql://tuvrak:se/cret@127.0.0.1:1/tuvrak"),
         QStringLiteral("postgresql://tuvrak@127.0.0.1:1/tuvrak: not a server address such as "
                        "postgresql://user@host:port/dbname\n")},
        {QStringLiteral("postgresql://bad url"),
         QStringLiteral("postgresql://bad url: not a server address such as postgresql://user@host:port/dbname\n")},
        {QStringLiteral("postgresql:///tuvrak"),
         QStringLiteral("postgresql:///tuvrak: not a server address such as postgresql://user@host:port/dbname\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        for (const QStringList& command :
             {QStringList{"--import", log, "--station", "OK1TVR"}, QStringList{"--passes"}}) {
            const ToolRun run = onArchive(command, c.location);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.out, QByteArray());
            EXPECT_TRUE(QString::fromUtf8(run.err).startsWith("Cannot open the archive " + c.reason))
                << run.err.toStdString();
            EXPECT_FALSE(run.err.contains("secret"));
        }
    }
}

// Every place a station name enters the archive refuses one that is empty or too long.
TEST_F(ArchiveCommands, StationNamesTheArchiveCannotKeepAreRefused)
{
    const QString log = writeLog(QStringLiteral("alpha.kss"), nightOfClockFrames(5, 0));
    const QString tooLong(65, QLatin1Char('A'));
    const struct {
        QString station;
        QString message;
    } cases[] = {
        {QString(), QStringLiteral("tuvrak-export: The station name is empty\n")},
        {QStringLiteral("  "), QStringLiteral("tuvrak-export: The station name is empty\n")},
        {tooLong, "tuvrak-export: The station name \"" + tooLong + "\" is longer than 64 characters\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.station.toStdString());
        const ToolRun run = onArchive({QStringLiteral("--import"), log, QStringLiteral("--station"), c.station});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(QString::fromUtf8(run.err), c.message);
        EXPECT_EQ(run.out, QByteArray());
    }
    // 64 characters of two UTF-8 bytes each are a name.
    imported(QStringLiteral("beta.kss"), QString(64, QChar(0x017D)), 5);

    // conf.ini's STATION for what a reception archives: refused before it connects.
    QTemporaryDir config;
    QDir(config.path()).mkpath(QStringLiteral("tuvrak-decoder"));
    QFile ini(config.filePath(QStringLiteral("tuvrak-decoder/conf.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("STATION=" + tooLong.toUtf8() + "\n");
    ini.close();
    const QByteArray ownConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString save = path(QStringLiteral("pass.kss"));
    const ToolRun live = runTool(Program,
                                 {QStringLiteral("--kiss"), QStringLiteral("nowhere.invalid"), QStringLiteral("--save"),
                                  save, QStringLiteral("--archive"), archive.location});
    ownConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", ownConfig);
    EXPECT_EQ(live.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(live.err), cases[2].message);
    EXPECT_FALSE(QFile::exists(save));
}

// The export names the system's reason when the disk fills, whether the file is still in Qt's
// write buffer or far beyond it.
TEST_F(ArchiveCommands, AnExportOntoAFullDiskNamesTheReason)
{
    const QString folder = path(QStringLiteral("full"));
    QDir().mkpath(folder);
    SmallFileSystem disk(folder, "8k");
    ASSERT_TRUE(disk.mounted_);
    for (const int frames : {150, 3000}) {
        SCOPED_TRACE(frames);
        TestArchive other;
        const QString log = other.dir.filePath(QStringLiteral("night.kss"));
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(nightOfClockFrames(frames, 0));
        file.close();
        ASSERT_EQ(onArchive({"--import", log, "--station", "OK1TVR"}, other.location).exitCode, 0);
        const QString out = folder + QStringLiteral("/out.csv");
        const ToolRun run = onArchive({"--export", out, "--from", From, "--to", To}, other.location);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(QString::fromUtf8(run.err), out + " could not be written: No space left on device\n");
        EXPECT_EQ(run.out, QByteArray());
    }
}

// An archive on read-only storage is read without being changed; one in WAL mode that SQLite
// cannot read there says why.
TEST_F(ArchiveCommands, AnArchiveOnReadOnlyStorageIsRead)
{
    if (TestArchive::onPostgres())
        return;  // files only
    imported(QStringLiteral("alpha.kss"), QStringLiteral("OK1TVR"), 20);
    const struct {
        const char* name;
        const char* journal;
        bool leftoverWal;  // a -wal file beside it, as a copy taken while a writer ran leaves
        const char* refusal;
    } cases[] = {
        {"Wal", "WAL", false, nullptr},
        {"RollbackJournal", "DELETE", false, nullptr},
        {"WalWithoutItsSharedMemory", "WAL", true, "it is in WAL mode, and reading it needs "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(
            runOnSqliteFile(archive.location, QStringLiteral("PRAGMA journal_mode=%1").arg(QLatin1String(c.journal))));
        const QString folder = path(QString::fromLatin1(c.name));
        QDir().mkpath(folder);
        SmallFileSystem storage(folder, "1m");
        ASSERT_TRUE(storage.mounted_);
        const QString copy = folder + QStringLiteral("/archive.sqlite");
        ASSERT_TRUE(QFile::copy(archive.location, copy));
        if (c.leftoverWal) {
            QFile wal(copy + QStringLiteral("-wal"));
            ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(storage.remountReadOnly());
        const ToolRun passes = onArchive({QStringLiteral("--passes")}, copy);
        const QString out = path(QStringLiteral("%1.csv").arg(QLatin1String(c.name)));
        const ToolRun exported = onArchive({"--export", out, "--from", From, "--to", To}, copy);
        if (c.refusal) {
            const QString message = "Cannot open the archive " + copy + ": " + QLatin1String(c.refusal) + copy + "-shm";
            EXPECT_EQ(passes.exitCode, 1);
            EXPECT_TRUE(QString::fromUtf8(passes.err).startsWith(message)) << passes.err.toStdString();
            EXPECT_TRUE(QString::fromUtf8(exported.err).startsWith(message)) << exported.err.toStdString();
            continue;
        }
        EXPECT_EQ(passes.exitCode, 0) << passes.err.toStdString();
        EXPECT_TRUE(passes.out.contains("\nOK1TVR ")) << passes.out.toStdString();
        EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        EXPECT_EQ(contentOf(out).count('\n'), 21);
    }
}

// The server stops while a log is imported: the exporter says the archive is behind, and nothing of
// Qt's driver or of libpq (a freed statement, a rollback on a lost connection, the server's shutdown
// notice) reaches the terminal.
TEST_F(ArchiveCommands, AServerThatStopsDuringAnImportIsNamedWithoutDriverNoise)
{
    if (!TestArchive::onPostgres())
        return;
    // Four batches: the server stops while the later ones are still to come.
    const QString log = writeLog(QStringLiteral("night.kss"), nightOfClockFrames(400000, 0));
    QProcess importing;
    importing.start(Program,
                    {QStringLiteral("--archive"), archive.location, QStringLiteral("--import"), log,
                     QStringLiteral("--station"), QStringLiteral("OK1TVR")});
    const auto framesArchived = [&] {
        QString error;
        const auto reader = ArchiveReader::open(archive.location, &error);
        return reader ? reader->frameCount() : 0;
    };
    const QDeadlineTimer deadline(60000);
    while (framesArchived() == 0 && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_GT(framesArchived(), 0) << "no batch was written within a minute";
    ASSERT_EQ(pgCluster("stop"), 0);
    ASSERT_TRUE(importing.waitForFinished(120000));
    ASSERT_EQ(pgCluster("start"), 0);
    const QString err = QString::fromUtf8(importing.readAllStandardError());
    EXPECT_EQ(importing.exitCode(), 1);
    EXPECT_TRUE(err.startsWith("The archive " + archive.location + " is behind: ")) << err.toStdString();
    for (const char* noise : {"QPSQLDriver", "Unable to free statement", "WARNING:"}) {
        EXPECT_FALSE(err.contains(QLatin1String(noise))) << err.toStdString();
    }
}

}  // namespace

// Each log's bytes that were no frame are said after what the logs added, for those that had any;
// a log of noise alone is also named as holding no frame.
TEST_F(ArchiveCommands, AnImportSaysHowManyBytesOfEachLogWereNoFrame)
{
    const QString noisy = writeLog(QStringLiteral("noisy.kss"), "noise" + nightOfClockFrames(5, 0) + "!");
    const QString clean = writeLog(QStringLiteral("clean.kss"), nightOfClockFrames(2, 3'600'000));
    const QString noise = writeLog(QStringLiteral("noise.kss"), QByteArray(100, 'n'));
    const ToolRun run = onArchive({"--import", noisy, clean, noise, "--station", "OK1TVR"});
    EXPECT_EQ(QString::fromUtf8(run.out),
              QStringLiteral("clean.kss: 2 frames archived, 0 already there\n"
                             "noisy.kss: 3 frames archived, 2 already there\n"
                             "noise.kss: 100 bytes were no Tuvrak-1 frame\n"
                             "noisy.kss: 6 bytes were no Tuvrak-1 frame\n"));
    EXPECT_EQ(QString::fromUtf8(run.err), noise + QStringLiteral(": no Tuvrak-1 frames found\n"));
    EXPECT_EQ(run.exitCode, 1);
}
