/*
 * Exercises DecodingSession, which loads KISS logs from files or ByteSource streams and decodes
 * each telemetry frame into a RecordTable row and the StatusPanelState. It reports progress
 * through its signals, ending with a LoadSummary in finished, and through any FrameSink objects
 * added. PieceSource feeds prepared pieces; the test drives a live one with deliver, close and
 * emitted interruptions or rewinds. Layout-27 frames carry a voltage whose raw value marks each
 * record, so rawVoltages lists the table's contents in order.
 */
#include "frames/frame_decoder.h"
#include "frames/frame_sink.h"
#include "live_wait.h"
#include "log_builder.h"
#include "piece_source.h"
#include "session/decoding_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace tuvrak;

using namespace logbuilder;

namespace {
// Layout 27 carries only the voltage: raw = n makes each record recognisable.
QByteArray voltageFrame(int raw)
{
    // Layout-27 content with the raw voltage stored as a 16-bit value at offset 24, then wrapped
    // by kissFrame.
    QByteArray c = telemetryContent(27);
    putUInt16(c, 24, quint16(raw));
    return kissFrame(c);
}

QByteArray stampFrame(const char* text)
{
    return kissFrame(stampContent(text));
}

// Frames for raw values first to last inclusive, concatenated in that order.
QByteArray voltageFrames(int first, int last)
{
    QByteArray bytes;
    for (int raw = first; raw <= last; ++raw)
        bytes += voltageFrame(raw);
    return bytes;
}

using Sources = std::vector<std::unique_ptr<ByteSource>>;

class Session : public ::testing::Test {
protected:
    // Writes the bytes to a file in the temporary folder and returns its full path; the QFile
    // closes the file when it goes out of scope.
    QString writeLog(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Runs the load on the event loop to its finished() signal.
    LoadSummary finish()
    {
        // The spy exists before the wait, so a finished signal from now on is caught. If none
        // comes within WaitLimitMs, the test fails and a default summary is returned, so later
        // checks fail instead of crashing.
        QSignalSpy finished(&session, &DecodingSession::finished);
        EXPECT_TRUE(finished.wait(WaitLimitMs));
        return finished.isEmpty() ? LoadSummary() : finished.first().first().value<LoadSummary>();
    }

    PieceSource* add(Sources& sources, PieceSource* source)
    {
        // The vector takes ownership; the returned raw pointer lets the test steer the source
        // after the vector has been moved into the session.
        sources.emplace_back(source);
        return source;
    }

    std::vector<int> rawVoltages() const
    {
        std::vector<int> raws;
        for (int n = 1; n <= table().recordCount(); ++n)
            raws.push_back(int(std::lround((table().value(n, VoltageChannel) - 0.023) / 0.0029)));
        return raws;
    }
    const RecordTable& table() const { return session.table(); }

    QTemporaryDir dir;
    // A single session serves each test across several loads, so the tests can check that every
    // start clears what the previous load left.
    DecodingSession session;
};

TEST_F(Session, DecodesLogsInPathOrderWithStampsPerFileAndStartsTheNextLoadClean)
{
    // The first file ends with a stamp and an unclosed frame with an armed escape; neither reaches
    // into the second file.
    const QString first = writeLog("a.kss",
                                   voltageFrame(1) + stampFrame("2015-08-19 09:20:00.123 UTC") + voltageFrame(2)
                                       + stampFrame("2015-08-19 09:21:00.000 UTC") + QByteArray("\xC0\x00\xDB", 3));
    const QString second =
        writeLog("B.kss", voltageFrame(3) + stampFrame("2015-08-19 10:00:00.000 UTC") + voltageFrame(4));
    QStringList events;
    QObject::connect(&session, &DecodingSession::streamStarted, [&](const QString& p) { events << "start " + p; });
    QObject::connect(&session, &DecodingSession::sourceFinished, [&](const QString& p) { events << "done " + p; });
    // The paths are passed out of order, and a.kss still loads before B.kss, so the order is not
    // plain byte order, in which 'B' sorts before 'a'.
    session.startLogs({second, first});
    EXPECT_TRUE(session.isRunning());
    const LoadSummary summary = finish();

    EXPECT_FALSE(session.isRunning());
    EXPECT_EQ(summary.records, 4);
    EXPECT_FALSE(summary.cancelled);
    EXPECT_TRUE(summary.failures.isEmpty());
    // Each file gets streamStarted and then sourceFinished before the next file begins.
    EXPECT_EQ(events, QStringList({"start " + first, "done " + first, "start " + second, "done " + second}));
    EXPECT_EQ(session.currentLogPath(), second);
    EXPECT_EQ(rawVoltages(), (std::vector<int>{1, 2, 3, 4}));
    const QStringList stamps = {QString(), QStringLiteral("\t2015-08-19 09:20:00.123 UTC"), QString(),
                                QStringLiteral("\t2015-08-19 10:00:00.000 UTC")};
    // Record 3, the first one in B.kss, has no stamp although a.kss ended with one, so a stamp
    // does not carry into the next file; record 1 lies before any stamp.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(table().stampText(n), stamps[n - 1]) << "record " << n;
    // The panel shows the stamp of the last record.
    EXPECT_EQ(session.panel().stampText(), stamps[3]);
    EXPECT_FALSE(session.panel().valueText(VoltageChannel).isEmpty());

    // A load of a log without stamps after a failure: nothing of the load before shows.
    session.startLogs({dir.filePath("missing.kss")});
    // startLogs empties the table at once, before the event loop runs.
    EXPECT_EQ(table().recordCount(), 0);
    EXPECT_EQ(finish().failures.size(), 1);
    // An empty file is no failure, and the new load clears the panel and the session's failure
    // list instead of keeping what the missing-file load left.
    session.startLogs({writeLog("c.kss", QByteArray())});
    EXPECT_TRUE(finish().failures.isEmpty());
    EXPECT_TRUE(session.panel().stampText().isEmpty());
    EXPECT_TRUE(session.panel().valueText(VoltageChannel).isEmpty());
    EXPECT_TRUE(session.failures().isEmpty());
}

// One file case for the parameterised test. An empty reason accepts any text after the 'could not
// be read' prefix.
struct BadInput {
    const char* name;
    std::optional<QByteArray> bytes;  // written to a file; none: the path below is loaded as it is
    const char* path;  // relative to the test folder unless absolute
    const char* reason;  // the exact reason, or null when the file must not fail
    int records;  // -1: any number
};

// Combines the Session fixture with a BadInput parameter.
class SessionBadInput : public Session, public ::testing::WithParamInterface<BadInput> { };

QByteArray randomBytes(int size)
{
    // The fixed seed gives the same bytes on every run, so a failure reproduces.
    std::mt19937 random(20150819);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random());
    return bytes;
}

TEST_P(SessionBadInput, AddsNoRecordReportsWhatCannotBeReadAndLoadsTheNextFile)
{
    const BadInput& c = GetParam();
    const QString good = writeLog("zz.kss", voltageFrame(7));
    // folder.kss is created for every case, but only the Folder case loads it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.kss")));
    const QString name = QString::fromLatin1(c.path);
    // Absolute names such as the /proc paths come back from QDir::filePath unchanged.
    const QString path = c.bytes ? writeLog(name, *c.bytes) : QDir(dir.path()).filePath(name);

    // The good file is listed first but loads after the bad one, because the bad path sorts first;
    // this shows that a failure does not end the load.
    session.startLogs({good, path});
    const LoadSummary summary = finish();

    if (c.reason) {
        ASSERT_EQ(summary.failures.size(), 1);
        EXPECT_TRUE(summary.failures[0].startsWith(path + QStringLiteral(" could not be read: ")))
            << summary.failures[0].toStdString();
        // An empty reason leaves the text after the prefix unchecked.
        if (*c.reason) {
            EXPECT_EQ(summary.failures[0], path + QStringLiteral(" could not be read: ") + QLatin1String(c.reason));
        }
    } else {
        EXPECT_TRUE(summary.failures.isEmpty());
    }
    EXPECT_EQ(session.failures(), summary.failures);
    // Read to its end without a frame: named; a file that failed is named by its failure alone.
    if (!c.reason && c.records == 0) {
        EXPECT_EQ(summary.withoutFrames, QStringList{noFramesFound(path)});
    } else if (c.reason) {
        EXPECT_TRUE(summary.withoutFrames.isEmpty());
    }
    if (c.records >= 0) {
        // The good file adds its one record to whatever the bad input yields.
        EXPECT_EQ(summary.records, 1 + c.records);
    }
    EXPECT_EQ(rawVoltages().back(), 7) << "the next file still loads";
    // The good file is the last one loaded, so it stays the current log.
    EXPECT_EQ(session.currentLogPath(), good);
}

// A megabyte of 0x01 bytes after an FEND makes a frame that stays open up to the end of the file,
// or up to the next frame in the last case.
const QByteArray megabyte(1 << 20, '\x01');

// Every bad path sorts before zz.kss, so the good file comes after it.
INSTANTIATE_TEST_SUITE_P(
    Files, SessionBadInput,
    ::testing::Values(BadInput{"Missing", std::nullopt, "missing.kss", "", 0},
                      BadInput{"Folder", std::nullopt, "folder.kss", "is a folder", 0},
                      BadInput{"PathThroughAFile", std::nullopt, "/proc/self/status/inner.kss", "", 0},
                      BadInput{"ReadFails", std::nullopt, "/proc/self/mem", "", 0},
                      BadInput{"Empty", QByteArray(), "empty.kss", nullptr, 0},
                      BadInput{"NoFend", QByteArray(4096, '\x00'), "nofend.kss", nullptr, 0},
                      BadInput{"RandomBytes", randomBytes(256 * 1024), "random.kss", nullptr, -1},
                      BadInput{"MegabyteFrameNeverClosed", QByteArray("\xC0", 1) + megabyte, "open.kss", nullptr, 0},
                      BadInput{"MegabyteFrameThenAFrame", QByteArray("\xC0", 1) + megabyte + voltageFrame(2),
                               "long.kss", nullptr, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Session, CancelStopsAfterTheCurrentFrameOrBeforeTheNextSource)
{
    // cancelAtRead chooses the PieceSource read at which cancel is called; records and stoppedAt
    // are the expected summary.
    struct Case {
        const char* name;
        int cancelAtRead;  // 0: cancel when the first source is done
        int records;
        const char* stoppedAt;
    };
    // Inside a piece, 3 records means frames 1 and 2 plus only frame 3 of the piece holding 3 to
    // 5. Between sources, cancelling from sourceFinished keeps all six frames of the first source,
    // and the second never starts.
    for (const Case& c : {Case{"inside a piece", 2, 3, "first"}, Case{"between sources", 0, 6, "second"}}) {
        SCOPED_TRACE(c.name);
        Sources sources;
        PieceSource* first =
            add(sources, new PieceSource("first", {voltageFrames(1, 2), voltageFrames(3, 5), voltageFrames(6, 6)}));
        add(sources, new PieceSource("second", {voltageFrames(7, 9)}));
        first->callAtRead = c.cancelAtRead;
        first->call = [&] { session.cancel(); };
        // The handler is disconnected after each case because it refers to the loop's current
        // case.
        const auto connection = QObject::connect(&session, &DecodingSession::sourceFinished, [&] {
            if (c.cancelAtRead == 0)
                session.cancel();
        });
        QSignalSpy started(&session, &DecodingSession::streamStarted);
        session.start(std::move(sources));
        const LoadSummary summary = finish();
        QObject::disconnect(connection);

        EXPECT_TRUE(summary.cancelled);
        EXPECT_EQ(summary.records, c.records);
        EXPECT_EQ(summary.stoppedAt, QLatin1String(c.stoppedAt));
        EXPECT_EQ(started.size(), 1) << "the second source never begins";
        // The current log stays the first source's path, which is the source name with .kss added.
        EXPECT_EQ(session.currentLogPath(), QStringLiteral("first.kss"));
    }
}

TEST_F(Session, PiecesOfAnySizeGiveTheRecordsOfTheWholeLog)
{
    // Noise before the first FEND, two stamps and a short escaped frame that yields no record give
    // the splits below several kinds of place to fall.
    const QByteArray log = QByteArray("noise") + stampFrame("2015-08-19 09:20:00.123 UTC") + voltageFrames(1, 3)
        + QByteArray("\xC0\x00\xDB\xDC\xDB\xDD\xC0", 7) + stampFrame("2015-08-19 09:21:00.000 UTC")
        + voltageFrames(4, 5);
    RecordTable whole;
    StatusPanelState wholePanel;
    // decodeBytes decodes the whole log in one go and serves as the reference.
    decodeBytes(log, whole, wholePanel);
    ASSERT_EQ(whole.recordCount(), 5);
    // Size 1 splits between every pair of bytes, including each escape pair and each FEND.
    for (const int size : {1, 2, 3, 7, 64}) {
        SCOPED_TRACE(size);
        std::vector<QByteArray> pieces;
        for (qsizetype at = 0; at < log.size(); at += size)
            pieces.push_back(log.mid(at, size));
        Sources sources;
        add(sources, new PieceSource("pieces", pieces));
        // The same session is restarted for each size, and the equal record count shows that every
        // start clears the table.
        session.start(std::move(sources));
        // runToEnd drives the load to its end before returning, so the table can be checked at
        // once.
        session.runToEnd();
        ASSERT_EQ(table().recordCount(), whole.recordCount());
        for (int n = 1; n <= whole.recordCount(); ++n) {
            EXPECT_EQ(table().record(n).channelValue, whole.record(n).channelValue);
            EXPECT_EQ(table().stampText(n), whole.stampText(n));
        }
        EXPECT_EQ(session.panel().stampText(), wholePanel.stampText());
    }
}

TEST_F(Session, ALiveSourceIsWaitedForAndItsInterruptionsAndRewindsAreFollowed)
{
    // 60 bytes of a long frame: decoded as the long layout if the interruption did not discard it.
    const QByteArray cutOff = kissFrame(telemetryContent(64)).first(60);
    Sources sources;
    PieceSource* live = add(sources, new PieceSource("live", {voltageFrame(1) + cutOff}, true));
    QStringList notices;
    QObject::connect(&session, &DecodingSession::notice, [&](const QString& text) { notices << text; });
    QSignalSpy added(&session, &DecodingSession::recordsAdded);
    session.start(std::move(sources));

    // The first piece gives record 1, while the cut-off frame stays pending and the session keeps
    // running.
    ASSERT_TRUE(added.wait(WaitLimitMs));
    EXPECT_EQ(added.last().first().toInt(), 1);
    EXPECT_TRUE(session.isRunning());
    // The break drops the pending partial frame; otherwise frames 2 and 3 would be read as part of
    // the long frame.
    emit live->interrupted(QStringLiteral("connection lost"));
    live->deliver(voltageFrames(2, 3));
    ASSERT_TRUE(added.wait(WaitLimitMs));
    EXPECT_EQ(rawVoltages(), (std::vector<int>{1, 2, 3}));

    // Bytes still waiting when a break comes are decoded before it; the frame it cuts off is dropped.
    live->deliver(voltageFrame(4) + cutOff);
    emit live->interrupted(QStringLiteral("connection lost"));
    live->deliver(voltageFrame(5));
    ASSERT_TRUE(waitUntil([&] { return table().recordCount() == 5; }));
    EXPECT_EQ(rawVoltages(), (std::vector<int>{1, 2, 3, 4, 5}));

    // A rewind followed by a new stream empties the table at once and reports zero rows through
    // recordsAdded. The rewind's text becomes a notice, but interruption texts do not, as the
    // notice list shows.
    emit live->rewound(QStringLiteral("log replaced"));
    emit live->streamStarted(QStringLiteral("live.kss"), true);
    EXPECT_EQ(table().recordCount(), 0);
    EXPECT_EQ(added.last().first().toInt(), 0);
    live->deliver(voltageFrame(4));
    emit live->notice(QStringLiteral("reconnected"));
    // close is queued on the event loop, so it runs while finish() waits for finished.
    QTimer::singleShot(0, live, [live] { live->close(); });
    const LoadSummary summary = finish();

    EXPECT_FALSE(summary.cancelled);
    EXPECT_EQ(rawVoltages(), (std::vector<int>{4}));
    EXPECT_EQ(notices, QStringList({"log replaced", "reconnected"}));
}

TEST_F(Session, StopAndRunToEndEndALiveLoadKeepingCompleteFrames)
{
    for (const bool runToEnd : {false, true}) {
        SCOPED_TRACE(runToEnd ? "runToEnd" : "stop");
        Sources sources;
        // Two complete frames, followed by a frame that is opened and never closed.
        add(sources, new PieceSource("live", {voltageFrames(1, 2) + QByteArray("\xC0\x00", 2)}, true));
        session.start(std::move(sources));
        if (runToEnd) {
            QSignalSpy finished(&session, &DecodingSession::finished);
            // runToEnd emits finished before it returns.
            session.runToEnd();
            ASSERT_EQ(finished.size(), 1);
        } else {
            QSignalSpy added(&session, &DecodingSession::recordsAdded);
            ASSERT_TRUE(added.wait(WaitLimitMs));
            // stop ends the live load without counting as a cancel, and stoppedAt names the source
            // without the .kss suffix.
            session.stop();
            const LoadSummary summary = finish();
            EXPECT_FALSE(summary.cancelled);
            EXPECT_EQ(summary.stoppedAt, QStringLiteral("live"));
        }
        EXPECT_FALSE(session.isRunning());
        // Either way the unclosed frame adds no record.
        EXPECT_EQ(table().recordCount(), 2);
    }
}
}  // namespace

namespace {
// Writes what it hears as lines, so a whole load compares as one list.
class EventSink : public FrameSink {
public:
    // Only the file name is kept, so the temporary folder's path does not enter the compared
    // lines.
    void streamStarted(const QString& logPath, bool live) override
    {
        events << QStringLiteral("start %1%2")
                      .arg(QFileInfo(logPath).fileName(), live ? QStringLiteral(" live") : QString());
    }
    void frameDecoded(const DecodedFrame& f) override
    {
        // The offset is the frame's position in its own stream, and record numbers continue across
        // the files of one load.
        events << QStringLiteral("frame %1 at %2 record %3").arg(f.lengthValue).arg(f.offset).arg(f.record);
    }
    void streamEnded() override { events << QStringLiteral("end"); }
    QStringList events;
};
}  // namespace

TEST_F(Session, SinksHearEachStreamAndItsFramesFromLogsAndALiveSource)
{
    const QString a = writeLog(QStringLiteral("a.kss"), voltageFrames(1, 2));
    const QString b = writeLog(QStringLiteral("b.kss"), stampFrame("2015-08-19 09:20:00 UTC") + voltageFrame(3));
    EventSink sink;
    session.addSink(&sink);
    session.startLogs({b, a});
    finish();
    const qint64 afterStamp = stampFrame("2015-08-19 09:20:00 UTC").size();
    // In b.kss the frame after the stamp lies at the stamp frame's size but is record 3, so
    // offsets restart with each file while record numbers do not.
    EXPECT_EQ(sink.events,
              (QStringList{"start a.kss", "frame 27 at 0 record 1",
                           QStringLiteral("frame 27 at %1 record 2").arg(voltageFrame(1).size()), "end", "start b.kss",
                           QStringLiteral("frame 27 at %1 record 3").arg(afterStamp), "end"}));

    sink.events.clear();
    Sources sources;
    PieceSource* live = add(sources, new PieceSource(QStringLiteral("live"), {voltageFrame(4)}, true));
    // A new load numbers its records from 1 again.
    session.start(std::move(sources));
    QTimer::singleShot(0, live, [live] { live->close(); });
    finish();
    EXPECT_EQ(sink.events, (QStringList{"start live.kss live", "frame 27 at 0 record 1", "end"}));
}

namespace {
// What a sink needs to archive a frame: its bytes, where it lies and the time it was heard.
class ArchivingSink : public FrameSink {
public:
    void streamStarted(const QString&, bool) override { }
    void frameDecoded(const DecodedFrame& f) override
    {
        frames << QStringLiteral("%1 at %2 heard %3")
                      .arg(QString::fromLatin1(f.content.toByteArray().toHex()))
                      .arg(f.offset)
                      .arg(f.stampMs);
    }
    void streamEnded() override { }
    QStringList frames;
};
}  // namespace

// A stamp read in one block still dates the records of the next once the table was emptied between.
TEST_F(Session, ASinkOnlySessionHandsTheSinksEveryFrameAndKeepsOnlyTheLastBlock)
{
    QByteArray log;
    for (int block = 0; block < 4; ++block) {
        // Four blocks, each a stamp followed by ten frames with raw values block × 10 + 1 to block
        // × 10 + 10, e.g. 21 to 30 for block 2.
        log += stampFrame(QStringLiteral("2015-08-19 09:2%1:00.000 UTC").arg(block).toLatin1().constData());
        log += voltageFrames(block * 10 + 1, block * 10 + 10);
    }
    // Pieces cut across the frames, so every piece ends inside one.
    std::vector<QByteArray> pieces;
    for (qsizetype at = 0; at < log.size(); at += 250)
        pieces.push_back(log.mid(at, 250));
    // Each call builds its own session, so the two loads share nothing but the pieces.
    const auto load = [&](bool sinkOnly, ArchivingSink& sink) {
        DecodingSession loaded;
        loaded.setSinkOnly(sinkOnly);
        loaded.addSink(&sink);
        Sources sources;
        add(sources, new PieceSource("pieces", pieces));
        QSignalSpy finished(&loaded, &DecodingSession::finished);
        loaded.start(std::move(sources));
        loaded.runToEnd();
        EXPECT_EQ(finished.size(), 1);
        const LoadSummary summary = finished.value(0).value(0).value<LoadSummary>();
        EXPECT_EQ(summary.records, 40);
        EXPECT_TRUE(summary.withoutFrames.isEmpty());
        // Returns the row count and the last row's stamp text, or an empty text when the table is
        // empty.
        return std::pair(loaded.table().recordCount(),
                         loaded.table().recordCount() > 0 ? loaded.table().stampText(loaded.table().recordCount())
                                                          : QString());
    };
    ArchivingSink keeping;
    ArchivingSink sinkOnly;
    const auto [kept, lastStampKept] = load(false, keeping);
    const auto [tail, lastStampOfTail] = load(true, sinkOnly);
    EXPECT_EQ(kept, 40);
    EXPECT_GT(tail, 0);
    // In sink-only mode the table keeps at least one but fewer than ten rows, while the summary
    // still counts all 40 and the sinks get identical content, offsets and times.
    EXPECT_LT(tail, 10) << "a piece holds fewer than ten frames";
    // The last kept row still carries the latest stamp, even when that stamp was read in an
    // earlier piece.
    EXPECT_EQ(lastStampOfTail, lastStampKept);
    EXPECT_EQ(sinkOnly.frames, keeping.frames);
}

namespace {
// What a sink hears of each stream's stray bytes.
class StraySink : public FrameSink {
public:
    void streamStarted(const QString& logPath, bool) override { events << QStringLiteral("start ") + logPath; }
    void frameDecoded(const DecodedFrame&) override { }
    // The argument is the running total since the stream began, not the increase since the last
    // call.
    void strayBytesCounted(qint64 sinceStreamStart) override
    {
        events << QStringLiteral("stray %1").arg(sinceStreamStart);
    }
    void streamEnded() override { events << QStringLiteral("end"); }
    QStringList events;
};
}  // namespace

// The count grows as the blocks are decoded and the bytes a stream leaves open count once it ends:
// what a batching sink takes as grown since its last batch adds up to the stream's count.
TEST_F(Session, SinksHearEachStreamsStrayBytesAsTheyGrowAndBeforeItEnds)
{
    Sources sources;
    add(sources, new PieceSource("clean", {voltageFrames(1, 2)}));
    // The bytes 'ab', 'cd' and a trailing 'e' lie outside frames, giving totals 2 and 4, then 5
    // when the stream ends with 'e' still open.
    add(sources, new PieceSource("noisy", {"ab", voltageFrame(3), "cd", voltageFrame(4) + "e"}));
    StraySink sink;
    session.addSink(&sink);
    session.start(std::move(sources));
    const LoadSummary summary = finish();
    EXPECT_EQ(sink.events,
              (QStringList{"start clean.kss", "end", "start noisy.kss", "stray 2", "stray 4", "stray 5", "end"}));
    EXPECT_EQ(summary.strayBytes, (std::vector<StreamStrayBytes>{{"noisy.kss", 5}}));
    EXPECT_EQ(session.strayBytes(), 5);
}

// A break cuts off the frame in progress; each connection's stream counts from zero.
TEST_F(Session, ALiveSourcesStreamsCountTheirOwnStrayBytes)
{
    const QByteArray cutOff = voltageFrame(9).first(20);
    Sources sources;
    // Two stray bytes, then a 20-byte cut-off frame left pending.
    PieceSource* live = add(sources, new PieceSource("live", {voltageFrame(1) + "zz" + cutOff}, true));
    QSignalSpy counted(&session, &DecodingSession::strayBytesCounted);
    session.start(std::move(sources));
    ASSERT_TRUE(counted.wait(WaitLimitMs));
    EXPECT_EQ(session.strayBytes(), 2);
    emit live->interrupted(QStringLiteral("connection lost"));
    // The interruption adds 19 for the cut-off frame at once, before its signal has been seen.
    EXPECT_EQ(session.strayBytes(), 2 + 19);
    // Waits until the signal carrying the new total of 21 arrives.
    ASSERT_TRUE(waitUntil([&] { return counted.last().first().toLongLong() == 21; }));
    emit live->streamStarted(QStringLiteral("live2.kss"), true);
    // The new stream counts from zero, so 'q' makes 1.
    live->deliver("q" + voltageFrame(2));
    QTimer::singleShot(0, live, [live] { live->close(); });
    const LoadSummary summary = finish();
    EXPECT_EQ(summary.strayBytes, (std::vector<StreamStrayBytes>{{"live.kss", 21}, {"live2.kss", 1}}));
    // Unlike after a rewind, a new stream after a break keeps the earlier record, so two rows
    // remain.
    EXPECT_EQ(table().recordCount(), 2);
}
