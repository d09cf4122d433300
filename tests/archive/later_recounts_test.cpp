#include "archive/archive_rebuild.h"
#include "archive/archive_store.h"
#include "archive/network_counts.h"
#include "archive_fixture.h"

#include <QRegularExpression>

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

class LaterRecounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        database_ = ArchiveDatabase::open(archive.location, &error);
        ASSERT_TRUE(database_) << error.toStdString();
        store_ = std::make_unique<ArchiveStore>(*database_, PassGapMs);
    }

    void write(const std::vector<FrameBatch>& batches, Recount recount)
    {
        for (const BatchResult& result : store_->writeAll(batches, recount))
            EXPECT_EQ(result.error, QString());
    }
    // A writer gone with its wider levels pending, and another in its place.
    void newWriter() { store_ = std::make_unique<ArchiveStore>(*database_, PassGapMs); }

    // The levels (those of the where clause) and each pass's longest silence.
    QStringList counts(const char* where)
    {
        QSqlQuery query(database_->db());
        EXPECT_TRUE(query.exec(
            QStringLiteral("SELECT * FROM levels WHERE %1 ORDER BY series, level, bucket").arg(QLatin1String(where))));
        QStringList rows = rowsAsText(query);
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT id, longest_silence_ms FROM passes ORDER BY id")));
        return rows + rowsAsText(query);
    }
    // The same counted again from the frames, left as they were.
    QStringList recounted(const char* where)
    {
        QString error;
        EXPECT_TRUE(database_->beginWrite(&error)) << error.toStdString();
        EXPECT_TRUE(aggregateArchiveAgain(*database_, &error)) << error.toStdString();
        EXPECT_TRUE(countNetworkAgain(*database_, &error)) << error.toStdString();
        QStringList rows = counts(where);
        database_->rollback();
        return rows;
    }
    qint64 pending()
    {
        QSqlQuery query(database_->db());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT (SELECT count(*) FROM levels_pending) + (SELECT count(*) FROM "
                                              "silences_pending)"))
                    && query.next());
        return query.value(0).toLongLong();
    }

    TestArchive archive;
    std::unique_ptr<ArchiveDatabase> database_;
    std::unique_ptr<ArchiveStore> store_;
};

// Left for later, the wider levels and the longest silences of passes that frames landed inside
// are, once counted, those of the frames: counted by a later commit, on their own, or by another
// writer after the one that left them was gone. The first level is right at every commit.
TEST_F(LaterRecounts, AreCountedAsTheFramesMakeThem)
{
    const QString north = QStringLiteral("north");
    const QString south = QStringLiteral("south");
    write({heard(north, {0, 4, 8, 9}), heard(south, {1, 2, 40})}, Recount::Now);
    // North's longest silence split, south's pass grown at both ends.
    write({heard(north, {2, 6, 600}), heard(south, {0, 3, 2 * Day / Minute})}, Recount::Later);
    EXPECT_GT(pending(), 0);
    const auto firstLevel = [](const QStringList& rows) { return rows.filter(QRegularExpression("^\\d+ 0 ")); };
    EXPECT_EQ(firstLevel(counts("level = 0")), firstLevel(recounted("level = 0")));
    write({heard(north, {1, 5})}, Recount::Later);

    write({heard(south, {41, 42})}, Recount::Now);
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(counts("1 = 1"), recounted("1 = 1"));

    write({heard(north, {3, 700, 40 * Day / Minute})}, Recount::Later);
    newWriter();
    EXPECT_EQ(store_->recountPending(), QString());
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(counts("1 = 1"), recounted("1 = 1"));

    write({heard(north, {7, 701}), heard(south, {2 * Day / Minute + 1})}, Recount::Later);
    newWriter();
    write({heard(south, {3 * Day / Minute})}, Recount::Now);
    EXPECT_EQ(counts("1 = 1"), recounted("1 = 1"));
}

}  // namespace
