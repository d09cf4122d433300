#include "archive/wal_checkpointer.h"
#include "archive_fixture.h"

#include <QFileInfo>

using namespace archivetest;

namespace {

// Many commits with the log copied on the checkpointer's thread: the log stays bounded whether that
// thread keeps up or not, and everything committed reads back, also after the checkpointer is gone.
TEST(WalCheckpointer, KeepsTheLogBoundedThroughManyCommits)
{
    if (TestArchive::onPostgres())
        GTEST_SKIP() << "a SQLite file's log";
    TestArchive archive;
    QString error;
    const auto writer = ArchiveDatabase::open(archive.location, &error);
    ASSERT_TRUE(writer) << error.toStdString();
    QSqlQuery query(writer->db());
    ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE scratch (bytes BLOB)")));
    constexpr int Commits = 1000;
    constexpr int PagesPerCommit = 25;
    qint64 largestLog = 0;
    {
        WalCheckpointer checkpointer(*writer);
        for (int i = 0; i < Commits; ++i) {
            ASSERT_TRUE(writer->db().transaction());
            ASSERT_TRUE(
                query.exec(QStringLiteral("INSERT INTO scratch VALUES (randomblob(%1))").arg(PagesPerCommit * 4096)));
            ASSERT_TRUE(writer->db().commit());
            largestLog = std::max(largestLog, QFileInfo(archive.location + QStringLiteral("-wal")).size());
        }
    }
    EXPECT_LT(largestLog, qint64(2) * WalCheckpointer::CopyInCommitFrom * 4096);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT count(*), sum(length(bytes)) FROM scratch")) && query.next());
    EXPECT_EQ(query.value(0).toInt(), Commits);
    EXPECT_EQ(query.value(1).toLongLong(), qint64(Commits) * PagesPerCommit * 4096);
    ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("ok"));
}

}  // namespace
