/*
 * Checks the live wiring without a window. A ReceptionController drives a DecodingSession, which
 * feeds a StationSubmission sink, and a LoadStatus line reports that sink. A followed log of one
 * stamp and three telemetry frames must reach a ScriptedPeer as three requests, and the status
 * line must count them. Reopening the same log through openLogs must send nothing more.
 */
#include "live_wait.h"
#include "log_builder.h"
#include "scripted_peer.h"
#include "session/decoding_session.h"
#include "session/reception_controller.h"
#include "station/load_status.h"
#include "station/station_archive.h"
#include "station/station_submission.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
constexpr qint64 StampMs = 1748772000000;  // 2025-06-01T10:00:00Z

// Three telemetry frames after a stamp.
QByteArray stampedLog()
{
    // The stamp comes first, so the frames after it are timed from it.
    QByteArray bytes = logbuilder::textStampFrame(StampMs);
    for (quint32 clock = 1; clock <= 3; ++clock) {
        QByteArray content = logbuilder::telemetryContent(36);
        // Writing clocks 1 to 3 makes the three frames' bytes differ from each other.
        logbuilder::putUInt32(content, 22, clock);
        bytes += logbuilder::kissFrame(content);
    }
    return bytes;
}
}  // namespace

// The window's and tuvrak-export's wiring without a window: a live reception's frames go to the
// server and the status line counts them; logs opened to be looked at are not submitted.
TEST(StationSubmission, SubmitsWhatALiveReceptionReceivesAndCountsItInTheStatusLine)
{
    QTemporaryDir dir;
    QFile log(dir.filePath(QStringLiteral("pass.kss")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(stampedLog());
    log.close();
    ScriptedPeer peer;
    DecodingSession session;
    ReceptionController reception(session);
    StationArchive archive(reception);
    StationSubmission submission(reception);
    session.addSink(&submission);
    LoadStatus status(session, reception, archive);
    status.showSubmission(submission);
    // Records every status text emitted, so the wait can read the latest line.
    QSignalSpy lines(&status, &LoadStatus::text);

    SubmitConfig config;
    config.url = peer.url();
    config.problem = QStringLiteral("STATION is not set");
    // A config that carries a problem is refused: configure() returns that text and the submission
    // stays off.
    EXPECT_EQ(submission.configure(config), "STATION is not set");
    EXPECT_FALSE(submission.isOn());
    config.problem.clear();
    config.source = QStringLiteral("OK1TVR");
    config.noradId = 99999;
    config.outboxPath = dir.filePath(QStringLiteral("sessions/outbox.sqlite"));
    // An empty string from configure() means the config was accepted.
    ASSERT_EQ(submission.configure(config), QString());

    reception.followLog(log.fileName());
    // waitUntil runs the event loop while the reception streams the log; on failure the last
    // status line is printed.
    ASSERT_TRUE(waitUntil([&] {
        return !lines.isEmpty() && lines.last().first().toString().endsWith(QStringLiteral("submitted 3, waiting 0"));
    })) << (lines.isEmpty() ? std::string() : lines.last().first().toString().toStdString());
    ASSERT_EQ(peer.bodies().size(), 3);
    // The timestamp is the stamp's time with its colons URL-encoded as %3A.
    EXPECT_TRUE(peer.bodies()[0].contains("&timestamp=2025-06-01T10%3A00%3A00.000Z&"))
        << peer.bodies()[0].toStdString();
    reception.end();
    ASSERT_TRUE(waitUntil([&] { return !session.isRunning(); }));

    // Opening the log only to view it must leave the peer at three bodies and the status
    // unchanged.
    reception.openLogs({log.fileName()});
    ASSERT_TRUE(waitUntil([&] { return !session.isRunning(); }));
    EXPECT_EQ(peer.bodies().size(), 3);
    EXPECT_EQ(submission.statusText(), "submitted 3, waiting 0");
}
