/*
 * Runs the tuvrak-export program as a child process against live sources and compares what it
 * writes with the exports of the same bytes read as a plain log. A SocatServer, a bare QTcpServer
 * or a growing file feeds it frames built by frame(). The LiveExport fixture starts the exporter,
 * gathers its standard output into streamed and its standard error into errors, and ends it with
 * finish(). Most checks then run the exporter again on the saved session log through
 * exportPlainLog, and the live CSV, TLM and stream must equal that reference byte for byte.
 */
#include "tool_run.h"

#include "live_wait.h"
#include "log_builder.h"
#include "socat_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace tuvrak;
using namespace logbuilder;

namespace {
// Builds the nth frame from a 53-byte telemetry content whose fields at offsets 39, 44 and 49 vary
// with n. For n = 3 they hold 1439975003, 300 and 3. The 32-bit field differs for every n, while
// the 16-bit one wraps for n above 655, as in frames(1, 3000).
QByteArray frame(int n)
{
    QByteArray content = telemetryContent(53);
    putUInt32(content, 39, quint32(1439975000 + n));
    putUInt16(content, 44, quint16(100 * n));
    content[49] = static_cast<char>(n);
    return kissFrame(content);
}

// Concatenates frames first to last inclusive: frames(1, 10) holds ten frames, and first > last
// gives an empty array.
QByteArray frames(int first, int last)
{
    QByteArray bytes;
    for (int n = first; n <= last; ++n)
        bytes += frame(n);
    return bytes;
}

class LiveExport : public ::testing::Test {
protected:
    // Skipping here skips every LiveExport test, including the one that uses a QTcpServer instead
    // of a SocatServer.
    static void SetUpTestSuite()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
            GTEST_SKIP() << "socat is not installed (scripts/setup installs it)";
    }

    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    // A missing or unreadable file gives an empty array, so it compares unequal to any non-empty
    // expectation.
    QByteArray contentOf(const char* name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A session log's bytes as the server sent them: without the stamps of their arrival.
    QByteArray savedAsSent(const char* name) const { return withoutArrivalStamps(contentOf(name)); }

    // Appends rather than truncating, so later calls grow a file as a live log grows; a failed
    // ASSERT_TRUE here ends only this helper, not the calling test.
    void put(const char* name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write(bytes);
    }

    // The exports of a plain log of these bytes, for comparing.
    void exportPlainLog(const QByteArray& bytes, QByteArray& csv, QByteArray& tlm) const
    {
        // Removal comes first because put appends: without it a second call in one test would
        // decode the earlier bytes as well.
        QFile::remove(path("plain.kss"));
        put("plain.kss", bytes);
        // The exporter run on a plain file is the reference, and its CSV and TLM land beside
        // plain.kss as plain.csv and plain.tlm.
        const ToolRun run = runTool(QStringLiteral(TUVRAK_EXPORT_PATH), {path("plain.kss")});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        csv = contentOf("plain.csv");
        tlm = contentOf("plain.tlm");
    }

    void startExport(const QStringList& arguments)
    {
        // TUVRAK_EXPORT_PATH names the program under test; start does not wait for it to end, so
        // the test can feed the server while it runs.
        exporter.start(QStringLiteral(TUVRAK_EXPORT_PATH), arguments);
        ASSERT_TRUE(exporter.waitForStarted(WaitLimitMs));
    }

    // Waits until the streamed CSV has lines lines (the header counts).
    bool waitForStreamLines(int lines)
    {
        // Each check drains the pipe into streamed, so the count covers the whole run. After
        // frames 1 to 10, a call with 11 waits for the header plus ten rows, and a later call with
        // 20 counts those again.
        return waitUntil([&] {
            streamed += exporter.readAllStandardOutput();
            return streamed.count('\n') >= lines;
        });
    }

    // Ends the exporter as a user's kill would, or waits for it to end by itself; its exit code.
    int finish(bool terminate)
    {
        // On Unix terminate sends SIGTERM. The exporter must handle it and exit normally, since a
        // CrashExit makes finish return -1.
        if (terminate)
            exporter.terminate();
        // A timeout also gives -1, which matches no exit code a test expects.
        if (!exporter.waitForFinished(WaitLimitMs) || exporter.exitStatus() != QProcess::NormalExit)
            return -1;
        // Output still in the pipes after the exit is read last, so streamed and errors end up
        // holding everything the exporter wrote.
        streamed += exporter.readAllStandardOutput();
        errors += exporter.readAllStandardError();
        return exporter.exitCode();
    }

    // The host:port form the exporter takes after --kiss and repeats in its messages.
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port); }

    QTemporaryDir folder;
    // gtest builds a new fixture for each test, so each test gets its own port. Servers listen on
    // it and server() names it.
    const quint16 port = freePort();
    QProcess exporter;
    // Standard output gathered so far by waitForStreamLines and finish, compared with the
    // reference CSV.
    QByteArray streamed;
    // Standard error gathered by finish and by some tests' own waits. A test that reuses exporter
    // clears it by hand between runs.
    QByteArray errors;
};

TEST_F(LiveExport, PiecesWithPausesGiveTheExportsOfTheSameLogWhenTheServerCloses)
{
    // Thirty frames go out in pieces. The callback passed to send reports whether the saved log,
    // stamps removed, equals the first upTo bytes sent.
    const QByteArray sent = frames(1, 30);
    SocatServer socat;
    ASSERT_TRUE(socat.start(port));
    startExport(
        {QStringLiteral("--kiss"), server(), QStringLiteral("--save"), path("pass.kss"), QStringLiteral("--stream")});
    ASSERT_TRUE(socat.send(sent, 23, [&](qsizetype upTo) { return savedAsSent("pass.kss") == sent.left(upTo); }));
    // Without --reconnect, closing the server ends the run, so finish waits for the exporter
    // without signalling it.
    ASSERT_TRUE(socat.close());
    ASSERT_EQ(finish(false), 0) << errors.toStdString();
    // The session log holds what was sent, each frame with its arrival stamp before it.
    EXPECT_EQ(savedAsSent("pass.kss"), sent);
    // Exactly 30 occurrences of this byte pair are expected, one before each of the 30 frames
    // sent.
    EXPECT_EQ(contentOf("pass.kss").count("\xC0\x09"), 30);
    QByteArray csv, tlm;
    // The stamped session log is decoded as a plain file, so the live CSV, TLM and stream must
    // equal an offline decoding of the same saved bytes.
    exportPlainLog(contentOf("pass.kss"), csv, tlm);
    EXPECT_EQ(contentOf("pass.csv"), csv);
    EXPECT_EQ(contentOf("pass.tlm"), tlm);
    // With --stream and no --csv or --tlm, both files are written and the CSV is also streamed,
    // byte for byte the same as the file.
    EXPECT_EQ(streamed, csv);
    // Here the written-file message is read from standard error, while a plain export prints it on
    // standard output.
    EXPECT_TRUE(errors.contains((path("pass.csv") + " has been written").toUtf8()));
}

TEST_F(LiveExport, ADropMidFrameIsDiscardedAndTheReconnectionDecodedUntilSigterm)
{
    // The first 20 bytes of frame 11: a frame cut off when the first server goes away.
    const QByteArray cut = frame(11).left(20);
    SocatServer first;
    ASSERT_TRUE(first.start(port));
    startExport({QStringLiteral("--kiss"), server(), QStringLiteral("--save"), path("pass.kss"),
                 QStringLiteral("--reconnect"), QStringLiteral("--stream"), QStringLiteral("--csv")});
    // The send result is ignored; the wait below proves arrival. Eleven lines are the header plus
    // frames 1 to 10, and the cut frame gives no row.
    first.send(frames(1, 10) + cut);
    ASSERT_TRUE(waitForStreamLines(11));
    ASSERT_TRUE(first.close());
    SocatServer second;
    // The second server takes the same port, which the exporter keeps retrying because of
    // --reconnect.
    ASSERT_TRUE(second.start(port));
    const QByteArray before = frames(1, 10) + cut;
    // The ten frames and the cut piece stay in the log, and the new connection's bytes follow them
    // directly.
    ASSERT_TRUE(second.send(frames(12, 20), 50, [&](qsizetype upTo) {
        return savedAsSent("pass.kss") == before + frames(12, 20).left(upTo);
    }));
    // Twenty lines: the header, ten rows from the first connection and nine from frames 12 to 20,
    // with frame 11 lost.
    ASSERT_TRUE(waitForStreamLines(20));
    // With --reconnect a closed server does not end the run, so SIGTERM does, and it must still
    // give exit 0.
    EXPECT_EQ(finish(true), 0) << errors.toStdString();
    second.close();

    QByteArray csv, tlm;
    exportPlainLog(contentOf("pass.kss"), csv, tlm);
    // Twenty lines from the saved log as well, so the cut bytes followed directly by frame 12
    // neither add a row nor lose frame 12.
    EXPECT_EQ(csv.count('\n'), 20);
    EXPECT_EQ(savedAsSent("pass.kss"), frames(1, 10) + cut + frames(12, 20));
    EXPECT_EQ(contentOf("pass.csv"), csv);
    EXPECT_EQ(streamed, csv);
    // --csv limits the exports to the CSV file, so no TLM file appears.
    EXPECT_FALSE(QFile::exists(path("pass.tlm")));
    // The retry is announced on standard error with the server's address and the delay.
    EXPECT_TRUE(errors.contains((server() + ": The remote host closed the connection; retrying in 1 s").toUtf8()));
}

TEST_F(LiveExport, ASignalMidStreamDecodesEveryReceivedByteBeforeTheExports)
{
    // A fast server far ahead of the decoding: what the session log holds is what the CSV holds.
    SocatServer socat;
    ASSERT_TRUE(socat.start(port));
    startExport(
        {QStringLiteral("--kiss"), server(), QStringLiteral("--save"), path("pass.kss"), QStringLiteral("--csv")});
    const QByteArray many = frames(1, 200);
    // 300 sends of 200 frames, 60,000 frames in all; the send results are ignored.
    for (int round = 0; round < 300; ++round)
        socat.send(many);
    // The signal comes once the log holds more than four times the bytes of one 200-frame round,
    // so it falls while reception is under way.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(path("pass.kss")).size() > 4 * many.size(); }));
    ASSERT_EQ(finish(true), 0) << errors.toStdString();
    socat.close();

    QByteArray csv, tlm;
    exportPlainLog(contentOf("pass.kss"), csv, tlm);
    // More than one line means at least one decoded row after the header.
    EXPECT_GT(csv.count('\n'), 1);
    // Whatever the log held when the signal came is in the CSV, since the CSV equals the offline
    // decoding of that same log.
    EXPECT_EQ(contentOf("pass.csv"), csv);
}

TEST_F(LiveExport, AResetConnectionIsAFailureThatStillWritesThePassReceived)
{
    QTcpServer resetting;
    // A bare QTcpServer lets the test hold the accepted socket and reset it.
    ASSERT_TRUE(resetting.listen(QHostAddress::LocalHost, port));
    startExport(
        {QStringLiteral("--kiss"), server(), QStringLiteral("--save"), path("pass.kss"), QStringLiteral("--csv")});
    // Waits for the exporter to connect; nextPendingConnection then returns the server's end of
    // that connection.
    ASSERT_TRUE(waitUntil([&] { return resetting.hasPendingConnections(); }));
    QTcpSocket* peer = resetting.nextPendingConnection();
    peer->write(frames(1, 10));
    // The reset comes only after all ten frames are in the log, so the bytes received before the
    // failure are known.
    ASSERT_TRUE(waitUntil([&] { return savedAsSent("pass.kss") == frames(1, 10); }));
    // Closing with a zero linger time sends a reset instead of the orderly end.
    const linger now{1, 0};
    ASSERT_EQ(::setsockopt(int(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now), 0);
    peer->abort();
    // A reset is a failure with exit 1, yet the exports are still written, as the comparison below
    // checks.
    EXPECT_EQ(finish(false), 1);
    EXPECT_TRUE(errors.contains((server() + " could not be read: Connection reset by peer").toUtf8()))
        << errors.toStdString();
    QByteArray csv, tlm;
    exportPlainLog(contentOf("pass.kss"), csv, tlm);
    EXPECT_EQ(contentOf("pass.csv"), csv);
}

TEST_F(LiveExport, WithoutSaveTheSessionLogGoesWhereTheWindowPutsItAndIsNamed)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // On Linux, Qt takes the application data folder from XDG_DATA_HOME, so the session log lands
    // inside the temporary folder.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
    exporter.setProcessEnvironment(environment);
    SocatServer socat;
    ASSERT_TRUE(socat.start(port));
    startExport({QStringLiteral("--kiss"), server(), QStringLiteral("--csv")});
    socat.send(frames(1, 5));
    ASSERT_TRUE(socat.close());
    ASSERT_EQ(finish(false), 0) << errors.toStdString();
    const QDir sessions(path("data/tuvrak-decoder/sessions"));
    // Exactly one log matching tuvrak-*.kss, the name the exporter chose.
    const QStringList logs = sessions.entryList({QStringLiteral("tuvrak-*.kss")}, QDir::Files);
    ASSERT_EQ(logs.size(), 1) << errors.toStdString();
    const QString log = sessions.filePath(logs[0]);
    EXPECT_TRUE(errors.contains(("Connected to " + server() + "; saving to " + log).toUtf8())) << errors.toStdString();
    // The CSV takes the log's path with its last three characters, the kss extension, replaced:
    // tuvrak-X.kss gives tuvrak-X.csv.
    EXPECT_TRUE(QFile::exists(log.chopped(3) + QStringLiteral("csv")));
}

// What is received reaches the archive even when no session log can be written, and frames the
// archive never took make the run fail.
TEST_F(LiveExport, TheArchiveTakesWhatIsReceivedWithoutASessionLogAndFramesNotArchivedFailTheRun)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A regular file where the data folder should be, so no sessions folder, and no session log,
    // can be made under it.
    put("not-a-folder", "x");
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path("not-a-folder"));
    exporter.setProcessEnvironment(environment);
    SocatServer socat;
    ASSERT_TRUE(socat.start(port));
    // No --save and no usable data folder means no session log, so frames reach the archive alone.
    startExport({QStringLiteral("--kiss"), server(), QStringLiteral("--archive"), path("archive.sqlite")});
    socat.send(frames(1, 5));
    ASSERT_TRUE(socat.close());
    // Without a log the exports have no name: that alone fails the run.
    EXPECT_EQ(finish(false), 1);
    EXPECT_TRUE(errors.contains("Received without a session log: 5 frames archived, 0 already there"))
        << errors.toStdString();
    // A second run lists the archive's passes; a column reading 5 shows that all five frames
    // arrived.
    const ToolRun passes =
        runTool(QStringLiteral(TUVRAK_EXPORT_PATH), {"--archive", path("archive.sqlite"), "--passes"});
    EXPECT_TRUE(passes.out.contains("  5  ")) << passes.out.toStdString();

    // An archive that cannot be opened: the session log is kept, the run fails and says how many.
    QDir().mkpath(path("folder.sqlite"));
    // The same SocatServer listens again on the same port for the second run.
    ASSERT_TRUE(socat.start(port));
    // Back to the real environment; --save names the log now, so the data folder plays no part.
    exporter.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // Only this run's messages should be checked, so the first run's are dropped.
    errors.clear();
    startExport({QStringLiteral("--kiss"), server(), QStringLiteral("--save"), path("pass.kss"),
                 QStringLiteral("--archive"), path("folder.sqlite")});
    socat.send(frames(1, 5));
    ASSERT_TRUE(socat.close());
    EXPECT_EQ(finish(false), 1);
    EXPECT_TRUE(errors.contains("pass.kss: 5 frames not archived")) << errors.toStdString();
    // The log is kept whole even though archiving failed.
    EXPECT_EQ(savedAsSent("pass.kss"), frames(1, 5));
}

TEST_F(LiveExport, AnExistingSaveFileIsRefusedUnlessAppendedToAndThenDecodedWhole)
{
    put("pass.kss", frames(1, 5));
    const QStringList arguments{QStringLiteral("--kiss"), server(), QStringLiteral("--save"), path("pass.kss")};
    // Without --append the existing file is refused: exit 1, a message naming --append, and the
    // file left as it was.
    const ToolRun refused = runTool(QStringLiteral(TUVRAK_EXPORT_PATH), arguments);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("--append")) << refused.err.toStdString();
    EXPECT_EQ(contentOf("pass.kss"), frames(1, 5));

    SocatServer socat;
    ASSERT_TRUE(socat.start(port));
    // With --append, frames 6 to 10 follow the five already there.
    startExport(arguments + QStringList{QStringLiteral("--append")});
    socat.send(frames(6, 10));
    ASSERT_TRUE(socat.close());
    ASSERT_EQ(finish(false), 0) << errors.toStdString();
    EXPECT_EQ(savedAsSent("pass.kss"), frames(1, 10));
    QByteArray csv, tlm;
    // The reference decodes all ten frames, so the CSV must cover the old frames and the new ones.
    exportPlainLog(contentOf("pass.kss"), csv, tlm);
    EXPECT_EQ(contentOf("pass.csv"), csv);
}

TEST_F(LiveExport, ASaveFileThatCannotBeMadeOrAppendedToIsRefusedBeforeConnecting)
{
    // Nothing listens: an attempt to connect would be named as refused.
    const struct {
        QStringList save;
        const char* reason;
    } cases[] = {
        {{QStringLiteral("--save"), path("none/pass.kss")}, "No such file or directory"},
        {{QStringLiteral("--save"), path("none/pass.kss"), QStringLiteral("--append")}, "No such file or directory"},
        {{QStringLiteral("--save"), folder.path(), QStringLiteral("--append")}, "is a folder"},
    };
    // c.save[1] is always the path given after --save, and the third case gives the temporary
    // folder itself.
    for (const auto& c : cases) {
        const ToolRun run =
            runTool(QStringLiteral(TUVRAK_EXPORT_PATH), QStringList{QStringLiteral("--kiss"), server()} + c.save);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.save[1].toUtf8() + " could not be written: " + c.reason))
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("Connection refused")) << run.err.toStdString();
    }
}

TEST_F(LiveExport, AnUnreachableServerIsNamedWithExitStatusOne)
{
    const ToolRun run = runTool(QStringLiteral(TUVRAK_EXPORT_PATH),
                                {QStringLiteral("--kiss"), server(), QStringLiteral("--save"), path("pass.kss")});
    // Nothing listens on the fixture's port, so the connection is refused, the run exits 1 and
    // writes no export.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(server().toUtf8() + " could not be read: Connection refused"))
        << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("pass.csv")));
}

TEST_F(LiveExport, AFollowedLogIsDecodedWithItsAppendsUntilSigterm)
{
    const QByteArray split = frame(4);
    // Three whole frames and the first 30 bytes of frame 4, like a log caught mid-write.
    put("growing.kss", frames(1, 3) + split.left(30));
    startExport({QStringLiteral("--follow"), path("growing.kss"), QStringLiteral("--stream")});
    // Four lines: the header and frames 1 to 3, while the partial frame 4 waits for the rest of
    // its bytes.
    ASSERT_TRUE(waitForStreamLines(4));
    // Completing frame 4 and adding frames 5 and 6 brings the stream to seven lines: the header
    // plus six rows.
    put("growing.kss", split.mid(30) + frames(5, 6));
    ASSERT_TRUE(waitForStreamLines(7));
    ASSERT_EQ(finish(true), 0) << errors.toStdString();
    QByteArray csv, tlm;
    // The reference holds the six frames whole, so splitting frame 4 across two writes must not
    // show in any output.
    exportPlainLog(frames(1, 6), csv, tlm);
    EXPECT_EQ(contentOf("growing.csv"), csv);
    EXPECT_EQ(contentOf("growing.tlm"), tlm);
    EXPECT_EQ(streamed, csv);
}

// --station names who received what --follow archives. The archive's folder is missing at first:
// reception goes on and says so, and once the archive can be written the followed log is imported
// again, so every frame is archived and the run succeeds.
TEST_F(LiveExport, AFollowedLogIsArchivedUnderTheStationGivenAndWhatTheArchiveMissedIsCaughtUp)
{
    put("growing.kss", frames(1, 3));
    // The archive's folder does not exist yet; it is made only after the exporter has named the
    // archive in a message.
    const QString archive = path("later/archive.sqlite");
    startExport({QStringLiteral("--follow"), path("growing.kss"), QStringLiteral("--archive"), archive,
                 QStringLiteral("--station"), QStringLiteral("DL2ABC"), QStringLiteral("--stream")});
    // Standard error naming the archive path is the sign that the first archive attempt failed
    // while following went on.
    ASSERT_TRUE(waitUntil([&] {
        errors += exporter.readAllStandardError();
        return errors.contains(archive.toUtf8());
    })) << errors.toStdString();
    // From here on the archive can be written.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("later")));
    put("growing.kss", frames(4, 6));
    // Seven lines: the header plus frames 1 to 6.
    ASSERT_TRUE(waitForStreamLines(7));
    EXPECT_EQ(finish(true), 0) << errors.toStdString();
    const ToolRun passes =
        runTool(QStringLiteral(TUVRAK_EXPORT_PATH), {"--archive", archive, "--passes", "--station", "DL2ABC"});
    // Frames without a stamp: those archived live take their arrival time, those imported none, so
    // they may fall into two passes; together they are every frame received.
    const QList<QByteArray> lines = passes.out.trimmed().split('\n');
    // The column where the header's Frames title starts; each row's count is read from there up to
    // the next space.
    const qsizetype column = lines.front().indexOf("Frames");
    int archived = 0;
    for (const QByteArray& line : lines.mid(1))
        archived += line.mid(column).split(' ').front().toInt();
    EXPECT_EQ(archived, 6) << passes.out.toStdString();
}

TEST_F(LiveExport, ASignalEndsAFollowWhoseStreamReaderStoppedAndTheExportsAreWritten)
{
    // Far more CSV lines than a pipe holds, into a FIFO whose reader never reads.
    const QByteArray log = frames(1, 3000);
    put("big.kss", log);
    const QString fifo = path("stream.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader exists, so the reader is opened first,
    // without blocking. With it open, the exporter's standard output can open at once.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The exporter's standard output goes into the FIFO instead of a pipe the test reads.
    exporter.setStandardOutputFile(fifo);
    startExport({QStringLiteral("--follow"), path("big.kss"), QStringLiteral("--stream")});
    // Every record is decoded; far fewer lines than that fit into the pipe.
    ASSERT_TRUE(waitUntil([&] {
        errors += exporter.readAllStandardError();
        // The count of 3000 in this message shows the whole log was decoded although the stream is
        // stuck.
        return errors.contains(("Following " + path("big.kss") + ": 3000 frames").toUtf8());
    })) << errors.toStdString();
    const int exitCode = finish(true);
    ::close(reader);
    ASSERT_EQ(exitCode, 0) << errors.toStdString();
    // The unread lines are reported, yet the run still succeeds and writes both files.
    EXPECT_TRUE(errors.contains("CSV lines were not streamed: standard output was not read")) << errors.toStdString();
    QByteArray csv, tlm;
    exportPlainLog(log, csv, tlm);
    EXPECT_EQ(contentOf("big.csv"), csv);
    EXPECT_EQ(contentOf("big.tlm"), tlm);
}

TEST(StreamExport, APlainLogStreamsTheBytesOfItsCsvFile)
{
    QTemporaryDir folder;
    QFile log(folder.filePath(QStringLiteral("pass.kss")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(frames(1, 3));
    log.close();
    // On a plain log, --stream prints the CSV while also writing pass.csv beside the log.
    const ToolRun run = runTool(QStringLiteral(TUVRAK_EXPORT_PATH), {QStringLiteral("--stream"), log.fileName()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile csv(folder.filePath(QStringLiteral("pass.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(run.out, csv.readAll());
}
}  // namespace
