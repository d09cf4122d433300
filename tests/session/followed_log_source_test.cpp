/*
 * Checks that a followed log source hands out a file's existing bytes and then whatever is
 * appended to it. The file is looked at by the watcher, by a periodic check, or by explicit
 * check() calls. Each test writes the file through the fixture helpers and reads the source
 * through a FrameCollector that reassembles KISS frames. It then waits with waitUntil or a signal
 * spy for the expected frame count. Shrinking, replacing, rewriting in place or deleting the file
 * is expected to raise rewound or notice signals with livetexts wording, and a rewound handler
 * clears the collected frames so counts start over.
 */
#include "frame_collector.h"
#include "live_wait.h"
#include "session/decoding_session.h"
#include "session/followed_log_source.h"
#include "session/live_texts.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
class FollowedLogTest : public ::testing::Test {
protected:
    // Opens with Append on every call, so each write lands after what the file already holds; the
    // QFile closes when it leaves scope, before the source is asked to look.
    void append(const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write(bytes);
    }

    // Writes the new content beside the log and renames it over the path, so the path names a
    // different file while never being absent.
    void replaceWith(const QByteArray& bytes)
    {
        const QString next = path + QStringLiteral(".new");
        QFile file(next);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // ::rename is used because QFile::rename refuses to overwrite an existing file.
        ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);
    }

    QTemporaryDir dir;
    // Declared after dir because members initialise in declaration order, so the directory exists
    // when its path is taken.
    const QString path = dir.filePath(QStringLiteral("pass.kss"));
};

TEST_F(FollowedLogTest, ReadsTheLogThenAppendsAndAFrameSplitAcrossAppendsWaitsForItsRest)
{
    append(numberedFrame(1) + numberedFrame(2));
    FollowedLogSource source(path);
    FrameCollector collector(source);
    ASSERT_TRUE(source.open());
    collector.drain();
    EXPECT_EQ(collector.frames.size(), 2);
    const QByteArray third = numberedFrame(3);
    // Nine bytes cut the third frame short: readyRead still fires, but the assembler holds the
    // partial frame and the count stays at 2.
    append(third.left(9));
    QSignalSpy readyRead(&source, &ByteSource::readyRead);
    ASSERT_TRUE(readyRead.wait(WaitLimitMs));
    EXPECT_EQ(collector.frames.size(), 2);
    append(third.mid(9) + numberedFrame(4));
    ASSERT_TRUE(waitUntil([&] { return collector.frames.size() == 4; }));
    EXPECT_EQ(collector.frames[2], contentOf(third));
    EXPECT_EQ(collector.interruptions, 0);
    EXPECT_FALSE(source.atEnd());
    // The position counts every byte handed out, the two halves of the third frame included.
    EXPECT_EQ(source.position(), 2 * numberedFrame(1).size() + third.size() + numberedFrame(4).size());
}

TEST_F(FollowedLogTest, TheSessionKeepsAFrameOpenAtTheEndUntilItsRestIsAppended)
{
    const QByteArray split = numberedFrame(2);
    // Twenty bytes of frame 2 sit unfinished at the end of the log; the session must wait for the
    // rest rather than drop them.
    append(numberedFrame(1) + split.left(20));
    DecodingSession session;
    std::vector<std::unique_ptr<ByteSource>> sources;
    sources.push_back(std::make_unique<FollowedLogSource>(path));
    session.start(std::move(sources));
    ASSERT_TRUE(waitUntil([&] { return session.table().recordCount() == 1; }));
    append(split.mid(20));
    ASSERT_TRUE(waitUntil([&] { return session.table().recordCount() == 2; }));
    // Truncating and appending one frame leaves the file shorter than what was read, so the
    // session is expected to start over with one record while still running.
    QFile::resize(path, 0);
    append(numberedFrame(3));
    ASSERT_TRUE(waitUntil([&] { return session.table().recordCount() == 1 && session.isRunning(); }));
    EXPECT_EQ(session.currentLogPath(), path);

    QSignalSpy finished(&session, &DecodingSession::finished);
    session.stop();
    ASSERT_TRUE(finished.wait(WaitLimitMs));
    // Replaying the followed log from scratch must give the same single record, so the live table
    // matches the file's current contents.
    DecodingSession replay;
    replay.startLogs({path});
    replay.runToEnd();
    ASSERT_EQ(replay.table().recordCount(), 1);
    EXPECT_EQ(replay.table().record(1).channelValue, session.table().record(1).channelValue);
}

TEST_F(FollowedLogTest, ThePeriodicCheckFindsAppendsWithoutTheWatcher)
{
    append(numberedFrame(1));
    FollowedLogSource source(path);
    // With the watcher off, only the 50 ms periodic check can notice frame 2.
    source.setWatcherEnabled(false);
    source.setCheckIntervalMs(50);
    FrameCollector collector(source);
    ASSERT_TRUE(source.open());
    collector.drain();
    append(numberedFrame(2));
    ASSERT_TRUE(waitUntil([&] { return collector.frames.size() == 2; }));
}

TEST_F(FollowedLogTest, AShrunkOrReplacedLogIsReadAgainAndADeletedOneIsWaitedFor)
{
    append(numberedFrame(1) + numberedFrame(2));
    FollowedLogSource source(path);
    source.setCheckIntervalMs(50);
    FrameCollector collector(source);
    QSignalSpy rewound(&source, &ByteSource::rewound);
    QObject::connect(&source, &ByteSource::rewound, &collector, [&] { collector.frames.clear(); });
    ASSERT_TRUE(source.open());
    collector.drain();

    // The file ends smaller than the two frames already read, which the test expects to be
    // reported as shrunk.
    QFile::resize(path, 0);
    append(numberedFrame(5));
    ASSERT_TRUE(waitUntil([&] { return rewound.size() == 1 && collector.frames.size() == 1; }));
    EXPECT_EQ(rewound[0].first().toString(), livetexts::followedLogShrunk(path));
    EXPECT_EQ(collector.frames[0], contentOf(numberedFrame(5)));

    // The new file is longer than the old one, yet it is expected to be reported as replaced, not
    // shrunk.
    replaceWith(numberedFrame(6) + numberedFrame(7) + numberedFrame(8));
    ASSERT_TRUE(waitUntil([&] { return rewound.size() == 2 && collector.frames.size() == 3; }));
    EXPECT_EQ(rewound[1].first().toString(), livetexts::followedLogReplaced(path));

    // After deletion the source keeps waiting; the two explicit checks show repeated looks add no
    // second notice.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(waitUntil([&] { return collector.notices.contains(livetexts::followedLogDeleted(path)); }));
    source.check();
    source.check();
    EXPECT_EQ(collector.notices.count(livetexts::followedLogDeleted(path)), 1);  // named once, not every check
    // The recreated file counts as a third rewind, and its one frame takes the place of the three
    // before.
    append(numberedFrame(9));
    ASSERT_TRUE(waitUntil([&] { return rewound.size() == 3 && collector.frames.size() == 1; }));
    EXPECT_EQ(collector.frames[0], contentOf(numberedFrame(9)));
}

TEST_F(FollowedLogTest, AnInPlaceRewriteIsReadAgainFromTheStartWhateverTheTiming)
{
    // Truncated and written again on the same inode, as open(..., "r+"), truncate and write do;
    // the file ends as long as before or longer, so size and inode alone look like an append.
    // Either the watcher or the test's own checks look at the file (the periodic check never comes).
    const struct {
        const char* name;
        bool watcher;
        bool emptySeen;  // a look at the file comes between the truncation and the write
        QList<int> rewritten;  // the numbers of the frames written again
    } cases[] = {
        {"longer, at once, watcher", true, false, {5, 6, 7}},
        {"longer, at once, checks", false, false, {5, 6, 7}},
        {"same length, checks", false, false, {5, 6}},
        {"longer, the empty file seen by the watcher", true, true, {5, 6, 7}},
        {"longer, the empty file seen by a check", false, true, {5, 6, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        append(numberedFrame(1) + numberedFrame(2));
        FollowedLogSource source(path);
        source.setWatcherEnabled(c.watcher);
        // A day-long interval keeps the periodic check out of the test, leaving only the watcher
        // or the explicit checks in lookAndWaitFor.
        source.setCheckIntervalMs(24 * 3600 * 1000);
        FrameCollector collector(source);
        QSignalSpy rewound(&source, &ByteSource::rewound);
        QObject::connect(&source, &ByteSource::rewound, &collector, [&] { collector.frames.clear(); });
        ASSERT_TRUE(source.open());
        collector.drain();
        // The watcher's look, or the test's check.
        const auto lookAndWaitFor = [&](const std::function<bool()>& seen) {
            // Without the watcher nothing else would look at the file, so the check is made here
            // before waiting.
            if (!c.watcher)
                source.check();
            return waitUntil(seen);
        };

        QByteArray bytes;
        QList<QByteArray> expected;
        for (const int n : c.rewritten) {
            bytes += numberedFrame(n);
            expected.append(contentOf(numberedFrame(n)));
        }
        QFile file(path);
        // ReadWrite without Truncate opens the same file in place; only resize(0) empties it, so
        // the inode stays.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(0));
        // When the empty file is seen, the rewind comes from the truncation alone and the frames
        // are cleared before any new bytes exist.
        if (c.emptySeen) {
            ASSERT_TRUE(lookAndWaitFor([&] { return rewound.size() == 1 && collector.frames.isEmpty(); }));
        }
        file.write(bytes);
        file.close();
        // In every case the frames must be exactly the rewritten ones, even in the same-length
        // case where the size gives no hint of the rewrite.
        EXPECT_TRUE(lookAndWaitFor([&] { return !rewound.isEmpty() && collector.frames == expected; }));
        // Two more checks: nothing more is read.
        source.check();
        source.check();
        EXPECT_EQ(collector.frames, expected);
    }
}

// A missing file is not an open failure: the awaited notice is said once over two checks, and the
// file's later creation is read from its start without a rewind.
TEST_F(FollowedLogTest, ALogThatDoesNotExistYetIsWaitedForSayingSoOnce)
{
    FollowedLogSource source(path);
    FrameCollector collector(source);
    QSignalSpy rewound(&source, &ByteSource::rewound);
    ASSERT_TRUE(source.open());
    source.check();
    source.check();
    EXPECT_EQ(collector.notices, QStringList{livetexts::followedLogAwaited(path)});
    append(numberedFrame(1) + numberedFrame(2));
    source.check();
    ASSERT_EQ(collector.frames.size(), 2);
    EXPECT_EQ(collector.frames[1], contentOf(numberedFrame(2)));
    EXPECT_EQ(rewound.size(), 0);
    EXPECT_EQ(collector.notices.size(), 1);
}

TEST(FollowedLog, AFolderCannotBeOpened)
{
    QTemporaryDir dir;
    // A folder would open and then never deliver a byte: the follower would wait without a word.
    FollowedLogSource folder(dir.path());
    // A folder must fail to open, and errorString says why.
    EXPECT_FALSE(folder.open());
    EXPECT_EQ(folder.errorString(), QStringLiteral("is a folder"));
}
}  // namespace
