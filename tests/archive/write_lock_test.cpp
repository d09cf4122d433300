/*
 * Tests an import while another connection holds the archive's write lock. With a short write
 * wait, the import gives up, reports the wait once, and counts the frames it left unwritten. With
 * the default wait, it blocks until the other writer commits and then archives everything.
 */
#include "archive_fixture.h"

#include <QDeadlineTimer>

#include <atomic>

using namespace archivetest;

namespace {

// Another program in the middle of a write: holds the archive's write lock until it commits.
class OtherWriter {
public:
    explicit OtherWriter(const QString& location)
    {
        QString error;
        db_ = ArchiveDatabase::open(location, &error);
        EXPECT_TRUE(db_) << error.toStdString();
        // The write transaction begun here holds other writers off until finish commits it.
        EXPECT_TRUE(db_ && db_->beginWrite(&error)) << error.toStdString();
    }
    void finish() { db_->db().commit(); }

private:
    std::unique_ptr<ArchiveDatabase> db_;
};

TEST_F(Archive, AWriterKeptWaitingTooLongSaysWhyAndCountsWhatItDidNotArchive)
{
    OtherWriter other(archive.location);
    std::atomic<int> waits = 0;
    ImportOptions options;
    options.writeWaitMs = 300;
    options.waiting = [&](const QString& message) {
        EXPECT_EQ(message, archive.location + ": waiting for another program writing the archive");
        ++waits;
    };
    const ImportReport report =
        importLogs(archive.location, QStringLiteral("OK1TVR"), PassGapMs,
                   {writeLog(QStringLiteral("bravo.kss"), passLog(T0, 1439976000))}, {}, options);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(report.archived, QStringList());
    EXPECT_EQ(
        report.failures,
        (QStringList{"The archive " + archive.location + " is behind: another program kept the archive locked for 1 s",
                     "bravo.kss: 10 frames not archived"}));
    EXPECT_EQ(report.notArchived, 10);
    other.finish();
    // Nothing from the abandoned import reached the archive, even once the lock is free.
    EXPECT_EQ(receptions(), 0);
}

TEST_F(Archive, AWriterWaitsForAnotherAndWritesOnceItIsDone)
{
    auto other = std::make_unique<OtherWriter>(archive.location);
    std::atomic<bool> waiting = false;
    ImportOptions options;
    options.waiting = [&](const QString&) { waiting = true; };
    ImportThread importing(archive.location, QStringLiteral("OK1TVR"),
                           {writeLog(QStringLiteral("bravo.kss"), passLog(T0, 1439976000))}, options);
    // The import runs on its own thread. Polling until its waiting callback fires means the other
    // writer is released only after the import is really blocked on it.
    const QDeadlineTimer patience(60000);  // only a failing test waits this long
    while (!waiting && !patience.hasExpired())
        QThread::msleep(5);
    ASSERT_TRUE(waiting);
    other->finish();
    importing.wait();
    EXPECT_EQ(importing.report.failures, QStringList());
    EXPECT_EQ(importing.report.archived, QStringList{"bravo.kss: 10 frames archived, 0 already there"});
    EXPECT_EQ(receptions(), 10);
}

}  // namespace
