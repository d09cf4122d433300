/*
 * Tests tuvrak-export run as a child process with its own conf.ini and XDG folders under a
 * temporary home. It submits frames either to a ServerProcess that writes into a TestArchive, or
 * to a ScriptedPeer that gives set HTTP answers. The cases cover submitting a recorded log,
 * requiring a start time for a log without stamps, refusing to start without a station, keeping
 * refused frames in an outbox that --outbox lists and resends, submitting from a KISS reception,
 * and frames in the outbox outliving a killed process. run() waits by turning this event loop,
 * because the scripted peer and the test's KISS server answer on it.
 */
#include "archive/archive_reader.h"
#include "live_wait.h"
#include "log_builder.h"
#include "scripted_peer.h"
#include "server_process.h"
#include "test_archive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuvrak;
using namespace servertest;

namespace {
// TUVRAK_SAMPLES comes from the build, so the sample is read from the source tree's samples
// folder.
const QString Sample = QStringLiteral(TUVRAK_SAMPLES "/north/2015-08-19_0948.kss");

// exitCode stays -1 when the process did not end normally.
struct ExportRun {
    int exitCode = -1;
    QString err;
    QString out;
};

// tuvrak-export with a conf.ini and data folder of the test's own, run while this event loop goes on
// (the scripted peer answers on it).
class ExportSubmit : public ::testing::Test {
protected:
    void writeConf(const QByteArray& lines)
    {
        QDir(home.path()).mkpath(QStringLiteral("config/tuvrak-decoder"));
        QFile conf(home.filePath(QStringLiteral("config/tuvrak-decoder/conf.ini")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        // Every conf gets SESSION_PATH under the temporary home and NORAD_ID; the test's own lines
        // are appended after them.
        conf.write("SESSION_PATH=" + home.filePath(QStringLiteral("sessions")).toUtf8() + "\nNORAD_ID=99999\n" + lines);
    }
    void start(QProcess& process, const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // XDG_CONFIG_HOME points the program at the conf.ini that writeConf put under home/config.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        // The data folder also goes under the temporary home, so runs do not touch the user's
        // data.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TUVRAK_EXPORT_PATH), arguments);
    }
    ExportRun run(const QStringList& arguments)
    {
        QProcess process;
        start(process, arguments);
        // waitUntil keeps the event loop turning, unlike waitForFinished, so the peer can answer
        // while the program runs; it gives up after 60 s.
        const bool ended = waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000);
        EXPECT_TRUE(ended);
        if (!ended)
            process.kill();
        // After a possible kill, waitForFinished lets the exit state and the output be read.
        process.waitForFinished();
        // A crash or a kill counts as -1, so it can never pass for an exit code of 0 or 1.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError()), QString::fromUtf8(process.readAllStandardOutput())};
    }
    QString log(const QString& name, const QByteArray& bytes)
    {
        QFile file(home.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    static QByteArray unstampedLog(int frames)
    {
        QByteArray bytes;
        for (int i = 0; i < frames; ++i) {
            // The frames carry no text stamp, so they have no reception time; each gets its own
            // value 1000 + i at offset 22.
            QByteArray content = logbuilder::telemetryContent(36);
            logbuilder::putUInt32(content, 22, quint32(1000 + i));
            bytes += logbuilder::kissFrame(content);
        }
        return bytes;
    }
    qint64 archivedFrames()
    {
        QString error;
        auto reader = ArchiveReader::open(archive.location, &error);
        EXPECT_TRUE(reader) << error.toStdString();
        // Counts the frames the server wrote into its archive; -1 when that archive cannot be
        // opened.
        return reader ? reader->frameCount() : -1;
    }

    QTemporaryDir home;
    TestArchive archive;
};
}  // namespace

TEST_F(ExportSubmit, ARecordedLogReachesTheServerUnderTheStationAndTheRunEndsWhenAllAreAcknowledged)
{
    writeConf({});
    // The extra line is passed into the server's own configuration.
    ServerProcess server(archive.location, "SERVER_RATE=0\n");
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    const ExportRun submitted = run({QStringLiteral("--submit"), server.url(QStringLiteral("/api/telemetry/")),
                                     QStringLiteral("--station"), QStringLiteral("OK1TVR"), Sample});
    EXPECT_EQ(submitted.exitCode, 0) << submitted.err.toStdString();
    const qint64 frames = archivedFrames();
    EXPECT_GT(frames, 0);
    // The final line reports every archived frame as submitted and none still waiting.
    EXPECT_TRUE(submitted.err.contains(QStringLiteral("submitted %1, waiting 0").arg(frames)))
        << submitted.err.toStdString();

    // Its reception times are the log's: the server keeps what an import of the log keeps.
    TestArchive imported;
    QFile sample(Sample);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    imported.importLog(QStringLiteral("OK1TVR"), QStringLiteral("pass.kss"), sample.readAll());
    QString error;
    auto serverReader = ArchiveReader::open(archive.location, &error);
    auto importReader = ArchiveReader::open(imported.location, &error);
    ASSERT_TRUE(serverReader && importReader) << error.toStdString();
    EXPECT_EQ(serverReader->frameCount(), importReader->frameCount());
    EXPECT_EQ(serverReader->stations(), QStringList{"OK1TVR"});
    EXPECT_EQ(serverReader->timeExtent(TimeBase::Reception), importReader->timeExtent(TimeBase::Reception));

    const ExportRun outbox = run({QStringLiteral("--outbox")});
    EXPECT_EQ(outbox.exitCode, 0) << outbox.err.toStdString();
    // Everything was acknowledged, so --outbox finds nothing left to send.
    EXPECT_TRUE(outbox.err.contains(QStringLiteral("is empty"))) << outbox.err.toStdString();
}

TEST_F(ExportSubmit, ALogWithoutStampsNeedsAStartTime)
{
    writeConf("STATION=OK1TVR\n");
    ServerProcess server(archive.location, "SERVER_RATE=0\n");
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    const QString unstamped = log(QStringLiteral("unstamped.kss"), unstampedLog(3));
    const QString url = server.url(QStringLiteral("/api/telemetry/"));
    // Without --start-time the run stops with exit code 1 and nothing reaches the server.
    const ExportRun refused = run({QStringLiteral("--submit"), url, unstamped});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("unstamped.kss has frames without a reception time")))
        << refused.err.toStdString();
    EXPECT_EQ(archivedFrames(), 0);

    // With a start time the same 3 frames are given reception times and get archived.
    const ExportRun started = run({QStringLiteral("--submit"), url, QStringLiteral("--start-time"),
                                   QStringLiteral("2025-06-01T10:00:00Z"), unstamped});
    EXPECT_EQ(started.exitCode, 0) << started.err.toStdString();
    EXPECT_EQ(archivedFrames(), 3);
}

TEST_F(ExportSubmit, SubmissionRefusesToStartWithoutAStation)
{
    const QString url = QStringLiteral("http://127.0.0.1:9/api/telemetry/");
    // The run is refused before it submits anything, so nothing needs to listen at this address.
    writeConf("SUBMIT_URL=" + url.toUtf8() + "\n");
    const QString pass = log(QStringLiteral("pass.kss"), {});
    // Both --submit and --follow need a station: the conf sets only SUBMIT_URL.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--submit"), url, Sample}, QStringList{QStringLiteral("--follow"), pass}}) {
        const ExportRun refused = run(arguments);
        EXPECT_EQ(refused.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("STATION is not set in conf.ini")))
            << refused.err.toStdString();
    }
    // The refusal comes before the outbox is created.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("sessions/outbox.sqlite"))));
}

TEST_F(ExportSubmit, RefusedFramesAreCountedListedAndResent)
{
    writeConf("STATION=OK1TVR\n");
    ScriptedPeer peer;
    // The peer answers 400; the reason is printed once even though both frames are refused.
    peer.script({{400, {}, "timestamp lies in the future\n"}});
    const QString unstamped = log(QStringLiteral("unstamped.kss"), unstampedLog(2));
    const ExportRun refused = run({QStringLiteral("--submit"), peer.url(), QStringLiteral("--start-time"),
                                   QStringLiteral("2025-06-01T10:00:00Z"), unstamped});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err.count(QStringLiteral("refused a frame (400 timestamp lies in the future)")), 1)
        << refused.err.toStdString();
    // Refused frames are counted apart from those not sent, and they stay in the outbox.
    EXPECT_TRUE(refused.err.contains(QStringLiteral("2 frames refused, 0 not sent"))) << refused.err.toStdString();

    // The peer now accepts, so --outbox can resend the two refused frames.
    peer.script({{201, {}, {}}});
    const ExportRun resent = run({QStringLiteral("--outbox")});
    EXPECT_EQ(resent.exitCode, 0) << resent.err.toStdString();
    // --outbox prints each kept frame on its own line: time, station and URL, then why it was
    // kept.
    const QStringList listed = resent.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(listed.size(), 2) << resent.out.toStdString();
    EXPECT_TRUE(listed[0].startsWith(QStringLiteral("2025-06-01T10:00:00.000Z OK1TVR ") + peer.url()))
        << listed[0].toStdString();
    EXPECT_TRUE(listed[0].endsWith(QStringLiteral(" refused: 400 timestamp lies in the future")))
        << listed[0].toStdString();
    // 4 bodies = 2 refused sends + 2 resends.
    EXPECT_EQ(peer.bodies().size(), 4);
    EXPECT_TRUE(resent.err.contains(QStringLiteral("submitted 2, waiting 0"))) << resent.err.toStdString();
}

TEST_F(ExportSubmit, AKissReceptionSubmitsWhatItReceivesBeforeItEnds)
{
    ServerProcess server(archive.location, "SERVER_RATE=0\n");
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    writeConf("STATION=OK1TVR\nSUBMIT_URL=" + server.url(QStringLiteral("/api/telemetry/")).toUtf8() + "\n");
    // A KISS server that sends three frames and closes, which ends the reception.
    QTcpServer kiss;
    ASSERT_TRUE(kiss.listen(QHostAddress::LocalHost));
    QObject::connect(&kiss, &QTcpServer::newConnection, [&] {
        QTcpSocket* client = kiss.nextPendingConnection();
        client->write(unstampedLog(3));
        client->disconnectFromHost();
    });
    const ExportRun received = run({QStringLiteral("--kiss"), QStringLiteral("127.0.0.1:%1").arg(kiss.serverPort()),
                                    QStringLiteral("--tlm"), QStringLiteral("--output-dir"), home.path()});
    EXPECT_EQ(received.exitCode, 0) << received.err.toStdString();
    EXPECT_TRUE(received.err.contains(QStringLiteral("submitted 3, waiting 0"))) << received.err.toStdString();
    // Every received frame was sent before the program ended.
    EXPECT_FALSE(received.err.contains(QStringLiteral("not sent"))) << received.err.toStdString();
    EXPECT_EQ(archivedFrames(), 3);
}

TEST_F(ExportSubmit, FramesInTheOutboxOutliveAKilledProgram)
{
    writeConf("STATION=OK1TVR\n");
    ScriptedPeer peer;
    // A 503 with Retry-After: 600 keeps the frames waiting, so the kill comes while they are still
    // in the outbox.
    peer.script({{503, "Retry-After: 600\r\n", "the archive cannot be written now\n"}});
    QProcess killed;
    start(killed,
          {QStringLiteral("--submit"), peer.url(), QStringLiteral("--start-time"),
           QStringLiteral("2025-06-01T10:00:00Z"), log(QStringLiteral("unstamped.kss"), unstampedLog(4))});
    // One body seen means the program has started submitting, so its frames are already in the
    // outbox.
    ASSERT_TRUE(waitUntil([&] { return !peer.bodies().isEmpty(); }));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished());

    peer.script({{201, {}, {}}});
    const ExportRun resent = run({QStringLiteral("--outbox")});
    EXPECT_EQ(resent.exitCode, 0) << resent.err.toStdString();
    // All 4 frames survive the kill and are listed as waiting before they are resent.
    EXPECT_EQ(resent.out.count(QStringLiteral(" waiting\n")), 4) << resent.out.toStdString();
    EXPECT_TRUE(resent.err.contains(QStringLiteral("submitted 4, waiting 0"))) << resent.err.toStdString();
}
