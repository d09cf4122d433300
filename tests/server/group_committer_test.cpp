/*
 * Drives GroupCommitter against a TestArchive. Submissions from several stations are queued with
 * submit() and each is answered through a callback. The outcomes are then checked against the
 * archive's tables, its reader's columns and station summaries, and against importing a station's
 * log of the same frames. logbuilder makes frames that differ only in a chosen clock value, so
 * equal clocks give equal frames. The answers arrive asynchronously, so each test waits for them
 * with waitUntil.
 */
#include "archive/archive_import.h"
#include "archive/archive_reader.h"
#include "live_wait.h"
#include "log_builder.h"
#include "server/group_committer.h"
#include "test_archive.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace tuvrak;

// Ten minutes in milliseconds; the same value goes both to GroupCommitter and to importLogs.
constexpr qint64 PassGapMs = 10 * 60 * 1000;
// A fixed reception time in milliseconds; the tests add offsets to it.
constexpr qint64 T0 = 1797000000000;

QByteArray clockContent(quint32 clock)
{
    // 36 bytes of telemetry with the clock written at byte 22, so two frames differ only where
    // their clocks differ.
    QByteArray content = logbuilder::telemetryContent(36);
    logbuilder::putUInt32(content, 22, clock);
    return content;
}

Submission submission(const QByteArray& content, qint64 timeMs, std::optional<StationPosition> position = {})
{
    // The first content byte is dropped before archivedDataFrame builds the frame. Its optional
    // result is taken as present, so the content has to form a frame.
    return {QString(), *archivedDataFrame(QByteArrayView(content).sliced(1), timeMs), position};
}

class Committer : public ::testing::Test {
protected:
    // Submits and waits for every answer.
    std::vector<CommitOutcome> commitAll(GroupCommitter& committer,
                                         const std::vector<std::pair<QString, Submission>>& submissions)
    {
        // Outcomes are kept by submission index, so the answers may come in any order.
        std::vector<CommitOutcome> outcomes(submissions.size());
        std::atomic<size_t> answered = 0;
        for (size_t i = 0; i < submissions.size(); ++i) {
            // i is captured by value, so each callback fills its own slot.
            committer.submit(submissions[i].second, submissions[i].first, [&, i](const CommitOutcome& outcome) {
                outcomes[i] = outcome;
                ++answered;
            });
        }
        // If some answer never comes, the test fails, and the outcomes still missing stay default.
        EXPECT_TRUE(waitUntil([&] { return answered == submissions.size(); }));
        return outcomes;
    }
    qint64 count(const QString& sql)
    {
        // Opens a new connection for each count, so it sees everything committed by then; an
        // opening error is left in error.
        auto db = ArchiveDatabase::open(archive.location, &error);
        QSqlQuery query(db->db());
        // Gives -1 when the query fails or returns no row.
        return query.exec(sql) && query.next() ? query.value(0).toLongLong() : -1;
    }

    TestArchive archive;
    QString error;
};

TEST_F(Committer, StationsShareCommitsAndARetriedSubmissionIsOneReception)
{
    GroupCommitter committer(archive.location, PassGapMs, 2000);
    const auto outcomes = commitAll(committer,
                                    {{"OK1TVR", submission(clockContent(1), T0, StationPosition{50.1, 14.4})},
                                     {"DL2ABC", submission(clockContent(1), T0 + 300)},
                                     {"OK1TVR", submission(clockContent(2), T0 + 10000)},
                                     {"OK1TVR", submission(clockContent(1), T0)}});
    for (const CommitOutcome& outcome : outcomes)
        EXPECT_EQ(outcome.error, QString());
    // Different stations hearing the same frame are separate receptions, and a new clock makes a
    // new frame.
    EXPECT_TRUE(outcomes[0].added && outcomes[1].added && outcomes[2].added);
    EXPECT_FALSE(outcomes[3].added);  // the same station, frame and time: the retry of the first
    const auto again = commitAll(committer, {{"OK1TVR", submission(clockContent(2), T0 + 10000)}});
    EXPECT_FALSE(again[0].added);
    // Two clocks give 2 frames. OK1TVR's clocks 1 and 2 and DL2ABC's clock 1 give 3 receptions,
    // and the retries add none.
    EXPECT_EQ(count("SELECT count(*) FROM frames"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM receptions"), 3);
    auto reader = ArchiveReader::open(archive.location, &error);
    // The levels of stations that shared a commit: each station's, and all stations' once per frame.
    // A day's column is a wide level's, which commits in quick succession leave to the committer's
    // next idle moment.
    const qint64 day = 24 * 3600 * 1000;
    const auto framesIn = [&](const QString& station) {
        // Asks for a column of the voltage channel over the two days around T0, for one station
        // or, with an empty name, for all of them, and reads its frame count; gives -1 when there
        // is no column.
        const auto columns = reader->columns(VoltageChannel, TimeBase::Reception, T0 - day, T0 + day, 1, station);
        return columns.empty() ? -1 : columns[0].frames;
    };
    // OK1TVR heard both frames and DL2ABC one. All stations together count the shared frame once,
    // so the total is 2, not 3.
    EXPECT_TRUE(waitUntil([&] { return framesIn({}) == 2 && framesIn("OK1TVR") == 2 && framesIn("DL2ABC") == 1; }))
        << framesIn({}) << " " << framesIn("OK1TVR") << " " << framesIn("DL2ABC");
    const auto stations = reader->stationSummaries();
    ASSERT_EQ(stations.size(), 2u);
    // The summaries are expected with DL2ABC first. Only OK1TVR's submission carried a position,
    // so DL2ABC has no latitude.
    EXPECT_EQ(stations[0].name, "DL2ABC");
    EXPECT_FALSE(stations[0].latitude);
    EXPECT_EQ(stations[1].name, "OK1TVR");
    EXPECT_DOUBLE_EQ(*stations[1].latitude, 50.1);
    EXPECT_DOUBLE_EQ(*stations[1].longitude, 14.4);
}

TEST_F(Committer, ASubmittedFrameIsTheReceptionThatImportingTheStationsLogGives)
{
    // The station's log: a binary stamp, then the frame; submitted at the stamp's time, it is one reception.
    QByteArray stamp(8, 0);
    // Big-endian: the most significant byte of T0 comes first.
    for (int i = 0; i < 8; ++i)
        stamp[i] = char((T0 >> (8 * (7 - i))) & 0xff);
    QByteArray plain = logbuilder::telemetryContent(27);
    logbuilder::putUInt16(plain, 24, 2750);
    // The log holds three KISS frames: one beginning with byte 0x09 that carries the stamp, then
    // the clock-7 frame, then the plain frame.
    const QByteArray log = logbuilder::kissFrame(QByteArray(1, '\x09') + stamp) + logbuilder::kissFrame(clockContent(7))
        + logbuilder::kissFrame(plain);
    const QString path = archive.dir.filePath("pass.kss");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(log);
    file.close();
    {
        // Scoped so that the committer is destroyed before importLogs opens the archive.
        GroupCommitter committer(archive.location, PassGapMs, 2000);
        const auto outcomes =
            commitAll(committer, {{"OK1TVR", submission(clockContent(7), T0)}, {"OK1TVR", submission(plain, T0)}});
        EXPECT_TRUE(outcomes[0].added && outcomes[1].added);
    }
    const ImportReport report = importLogs(archive.location, "OK1TVR", PassGapMs, {path});
    // Both frames were already committed at the stamp's time, so the import finds them and the
    // reception count stays at 2.
    EXPECT_EQ(report.archived, QStringList{"pass.kss: 0 frames archived, 2 already there"});
    EXPECT_EQ(count("SELECT count(*) FROM receptions"), 2);
}

TEST_F(Committer, AnArchiveThatCannotBeOpenedFailsEverySubmissionWithItsReason)
{
    // A folder's path in place of an archive makes opening fail, so every submission is refused
    // with that reason.
    GroupCommitter committer(archive.dir.path(), PassGapMs, 2000);
    const auto outcomes = commitAll(committer, {{"OK1TVR", submission(clockContent(1), T0)}});
    EXPECT_FALSE(outcomes[0].error.isEmpty());
    std::atomic<bool> probed = false;
    QString probeError;
    // probe() answers through the same kind of callback and reports the opening error without any
    // submission.
    committer.probe([&](const CommitOutcome& outcome) {
        probeError = outcome.error;
        probed = true;
    });
    ASSERT_TRUE(waitUntil([&] { return probed.load(); }));
    EXPECT_TRUE(probeError.contains("is a folder")) << probeError.toStdString();
}

}  // namespace
