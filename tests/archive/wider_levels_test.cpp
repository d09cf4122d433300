#include "archive/archive_rebuild.h"
#include "archive/archive_store.h"
#include "archive_fixture.h"

using namespace archivetest;

namespace {

constexpr qint64 Minute = 60000;
constexpr qint64 Day = 24 * 60 * Minute;

// A station's frames at these minutes after T0, with the clock and a voltage that differs for each.
FrameBatch heard(const QString& station, const QList<qint64>& minutes)
{
    FrameBatch batch{station, {}, {}, {}};
    for (const qint64 minute : minutes)
        batch.frames.push_back(*archivedDataFrame(
            QByteArrayView(clockContent(quint32(5000 + minute * 60), quint16(1000 + minute % 900))).sliced(1),
            T0 + minute * Minute));
    return batch;
}

class WiderLevels : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        database_ = ArchiveDatabase::open(archive.location, &error);
        ASSERT_TRUE(database_) << error.toStdString();
        store_ = std::make_unique<ArchiveStore>(*database_, PassGapMs);
    }

    void write(const std::vector<FrameBatch>& batches, tuvrak::WiderLevels wider)
    {
        for (const BatchResult& result : store_->writeAll(batches, wider))
            EXPECT_EQ(result.error, QString());
    }
    // A writer gone with its wider levels pending, and another in its place.
    void newWriter() { store_ = std::make_unique<ArchiveStore>(*database_, PassGapMs); }

    QStringList levels(const char* where)
    {
        QSqlQuery query(database_->db());
        EXPECT_TRUE(query.exec(
            QStringLiteral("SELECT * FROM levels WHERE %1 ORDER BY series, level, bucket").arg(QLatin1String(where))));
        return rowsAsText(query);
    }
    // The levels counted again from the frames, left as they were.
    QStringList recounted(const char* where)
    {
        QString error;
        EXPECT_TRUE(database_->beginWrite(&error)) << error.toStdString();
        EXPECT_TRUE(aggregateArchiveAgain(*database_, &error)) << error.toStdString();
        const QStringList rows = levels(where);
        database_->rollback();
        return rows;
    }
    qint64 pending()
    {
        QSqlQuery query(database_->db());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT count(*) FROM levels_pending")) && query.next());
        return query.value(0).toLongLong();
    }

    TestArchive archive;
    std::unique_ptr<ArchiveDatabase> database_;
    std::unique_ptr<ArchiveStore> store_;
};

// Left for later, the wider levels are, once counted, those of the frames: counted by a later commit,
// on their own, or by another writer after the one that left them was gone; the first level is
// right at every commit.
TEST_F(WiderLevels, LeftForLaterTheyAreCountedAsTheFramesMakeThem)
{
    const QString north = QStringLiteral("north");
    const QString south = QStringLiteral("south");
    write({heard(north, {0, 1, 2, 3}), heard(south, {1, 2, 40})}, tuvrak::WiderLevels::Later);
    write({heard(north, {4, 5, 600}), heard(south, {3, 2 * Day / Minute})}, tuvrak::WiderLevels::Later);
    EXPECT_GT(pending(), 0);
    EXPECT_EQ(levels("level = 0"), recounted("level = 0"));

    write({heard(south, {41, 42})}, tuvrak::WiderLevels::Now);
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(levels("1 = 1"), recounted("1 = 1"));

    write({heard(north, {700, 40 * Day / Minute})}, tuvrak::WiderLevels::Later);
    newWriter();
    EXPECT_EQ(store_->deriveWiderLevels(), QString());
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(levels("1 = 1"), recounted("1 = 1"));

    write({heard(north, {701}), heard(south, {2 * Day / Minute + 1})}, tuvrak::WiderLevels::Later);
    newWriter();
    write({heard(south, {3 * Day / Minute})}, tuvrak::WiderLevels::Now);
    EXPECT_EQ(levels("1 = 1"), recounted("1 = 1"));
}

}  // namespace
