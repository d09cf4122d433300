/*
 * Tests SessionLogSource wrapped around a live PieceSource that the test feeds by hand. Each test
 * wraps the inner source and drives it with deliver() or a re-emitted streamStarted. It then
 * checks what read() returns, what is on disk and which signals fire. A place given as a folder
 * gets one new log per stream, while a place given as a file takes every stream appended to it.
 * Arrival stamps written into logs are stripped with withoutArrivalStamps before comparing, except
 * in the test that checks the stamp bytes themselves.
 */
#include "frame_collector.h"
#include "piece_source.h"
#include "session/live_texts.h"
#include "session/session_log_source.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
class SessionLogSourceTest : public ::testing::Test {
protected:
    // A live inner source of pieces, wrapped; inner stays usable to drive it.
    std::unique_ptr<SessionLogSource> wrap(SessionLogPlace place)
    {
        auto pieces = std::make_unique<PieceSource>(QStringLiteral("station"), std::vector<QByteArray>{}, true);
        // Ownership of the piece source moves into the wrapper, so inner is only a handle for
        // driving it while the returned source holds it.
        inner = pieces.get();
        return std::make_unique<SessionLogSource>(std::move(pieces), std::move(place));
    }

    // Full paths of the folder's regular files, sorted by name, so they can be compared with the
    // names that streamStarted signalled.
    QStringList logsIn(const QString& folder) const
    {
        QStringList paths;
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
            paths.append(QDir(folder).filePath(name));
        return paths;
    }

    QTemporaryDir dir;
    PieceSource* inner = nullptr;
};

TEST_F(SessionLogSourceTest, EveryByteIsOnDiskBeforeItIsReadAndEachStreamHasItsOwnLog)
{
    const QString folder = dir.filePath(QStringLiteral("sessions"));
    auto source = wrap({folder, {}});
    // The first argument of each streamStarted is read below as the path of the log that stream is
    // saved to.
    QSignalSpy streams(source.get(), &ByteSource::streamStarted);
    QSignalSpy notices(source.get(), &ByteSource::notice);
    ASSERT_TRUE(source->open());
    ASSERT_EQ(streams.size(), 1);
    const QString first = streams[0][0].toString();
    EXPECT_EQ(logsIn(folder), QStringList{first});

    // Frame 1 is split at byte 5 across two deliveries, so the wrapper has to save and pass on a
    // partial frame.
    inner->deliver(numberedFrame(1).left(5));
    inner->deliver(numberedFrame(1).mid(5) + numberedFrame(2));
    // A 4-byte block makes every read smaller than a frame, so the on-disk check runs between many
    // partial reads.
    char block[4];
    QByteArray readSoFar;
    for (qint64 got; (got = source->read(block, sizeof block)) > 0;) {
        readSoFar += QByteArray(block, got);
        // startsWith rather than equality: the file may already hold more than has been read, but
        // never less.
        ASSERT_TRUE(readFile(first).startsWith(readSoFar)) << "bytes reach the session only once they are saved";
    }
    EXPECT_EQ(logbuilder::withoutArrivalStamps(readSoFar), numberedFrame(1) + numberedFrame(2));

    // A new connection: its own log; what the session never read is saved when the source goes.
    emit inner->streamStarted(QString(), true);
    ASSERT_EQ(streams.size(), 2);
    const QString second = streams[1][0].toString();
    EXPECT_TRUE(streams[1][1].toBool());
    inner->deliver(numberedFrame(3));
    // Frame 3 is never read; destroying the source must still leave it in the second log.
    source.reset();
    QStringList both{first, second};
    // logsIn returns names sorted, so the expected pair is sorted too rather than assumed to be in
    // creation order.
    both.sort();
    EXPECT_EQ(logsIn(folder), both);
    EXPECT_EQ(logbuilder::withoutArrivalStamps(readFile(second)), numberedFrame(3));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(SessionLogSourceTest, UnstampedFramesGetTheirArrivalTimeInTheLogAndInWhatIsReadAlike)
{
    const QString file = dir.filePath(QStringLiteral("pass.kss"));
    auto source = wrap({{}, file});
    // A fixed clock makes every inserted arrival stamp the same bytes, which the test checks as
    // arrival below.
    source->setClock([] { return qint64(1439975000123); });
    ASSERT_TRUE(source->open());
    // own already carries its own stamp content and is split after byte 4 across deliveries; the
    // wrapper must not stamp it again.
    const QByteArray own = logbuilder::kissFrame(QByteArray::fromHex("09 0000014f4648b47b"));
    inner->deliver(numberedFrame(1) + own.left(4));
    inner->deliver(own.mid(4) + numberedFrame(2) + numberedFrame(3));
    char block[5];  // shorter than a stamp frame
    QByteArray readSoFar;
    for (qint64 got; (got = source->read(block, sizeof block)) > 0;)
        readSoFar += QByteArray(block, got);
    const QByteArray arrival = QByteArray::fromHex("09 0000014f4532c83b c0");
    // Each stamp frame goes right after a frame's first byte and ends with its own closing byte.
    // Frame 2, which follows own, gets no stamp. Frame 3 gets one again.
    EXPECT_EQ(readSoFar.toHex(' '),
              (numberedFrame(1).left(1) + arrival + numberedFrame(1).mid(1) + own + numberedFrame(2)
               + numberedFrame(3).left(1) + arrival + numberedFrame(3).mid(1))
                  .toHex(' '));
    // The log holds exactly what the reader got, inserted stamps included.
    EXPECT_EQ(readFile(file), readSoFar);
}

TEST_F(SessionLogSourceTest, OneFileTakesEveryStreamAppendedToWhatItHeld)
{
    const QString file = dir.filePath(QStringLiteral("night.kss"));
    // The file holds frame 1 before the source opens, and that content must survive.
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::WriteOnly));
    before.write(numberedFrame(1));
    before.close();
    auto source = wrap({{}, file});
    FrameCollector collector(*source);
    ASSERT_TRUE(source->open());
    inner->deliver(numberedFrame(2));
    emit inner->streamStarted(QString(), true);
    inner->deliver(numberedFrame(3));
    // Both streams name the same file as their log.
    EXPECT_EQ(collector.streams, QStringList({file, file}));
    EXPECT_EQ(logbuilder::withoutArrivalStamps(readFile(file)), numberedFrame(1) + numberedFrame(2) + numberedFrame(3));
    // Only the two frames delivered live are decoded; frame 1 was already in the file and is not
    // read back from it.
    EXPECT_EQ(collector.frames.size(), 2);
}

TEST_F(SessionLogSourceTest, AWriteFailureIsNamedOnceAndTheBytesAreStillDecoded)
{
    // /dev/full accepts the open but refuses every write for lack of space.
    auto source = wrap({{}, QStringLiteral("/dev/full")});
    FrameCollector collector(*source);
    ASSERT_TRUE(source->open());
    for (int n = 1; n <= 3; ++n)
        inner->deliver(numberedFrame(n));
    EXPECT_EQ(collector.frames.size(), 3);
    // Three failing writes give a single notice, not one per write.
    ASSERT_EQ(collector.notices.size(), 1);
    EXPECT_EQ(collector.notices[0],
              livetexts::sessionLogFailed(QStringLiteral("/dev/full"), QStringLiteral("No space left on device")));
}
}  // namespace
