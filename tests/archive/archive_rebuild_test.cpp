/*
 * Checks that rebuildArchive recomputes the per-frame values, the level aggregates and the passes
 * from the stored frame bytes. The test imports three logs and snapshots those tables. It then
 * overwrites them with wrong values, rebuilds at several page sizes, and expects the snapshot back
 * each time.
 */
#include "archive/archive_database.h"
#include "archive/archive_rebuild.h"
#include "archive_frames.h"
#include "log_builder.h"
#include "qt_printers.h"
#include "test_archive.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace tuvrak;
using namespace logbuilder;

namespace {
constexpr qint64 T0 = 1439976000000;  // 2015-08-19 09:20:00 UTC

class ArchiveRebuild : public ::testing::Test {
protected:
    // What derives from the frames' bytes: their values, the levels and the passes.
    QStringList derived()
    {
        // Fixed ORDER BY clauses make two snapshots comparable.
        QStringList rows;
        for (const char* sql :
             {"SELECT id, v0, v1, v2, v3, message FROM frames ORDER BY id",
              "SELECT * FROM levels ORDER BY series, level, bucket", "SELECT * FROM passes ORDER BY id"}) {
            QSqlQuery query(db->db());
            EXPECT_TRUE(query.exec(QLatin1String(sql))) << sql;
            rows << rowsAsText(query);
        }
        return rows;
    }
    // Writes zeros and NULLs into derived columns. The following ASSERT_NE proves the tables
    // changed, so an equal result after rebuilding shows the rebuild restored them.
    void spoil()
    {
        QSqlQuery query(db->db());
        for (const char* sql : {"UPDATE frames SET v1 = 0, v2 = NULL, message = NULL",
                                "UPDATE levels SET frames = 1, min1 = 0, max1 = NULL",
                                "UPDATE passes SET frames = 0, min1 = NULL, max1 = 0"})
            EXPECT_TRUE(query.exec(QLatin1String(sql))) << sql;
    }

    TestArchive archive;
    std::unique_ptr<ArchiveDatabase> db;
};

// Two stations' passes (frames they share, one without the clock, messages), hours apart, and a log
// without stamps: every page size brings back the values, levels and passes the import wrote, the
// levels merged page after page into the same buckets.
TEST_F(ArchiveRebuild, BringsBackWhatTheImportDerivedFromTheBytesAtAnyPageSize)
{
    QByteArray first;
    QByteArray second;
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < 6; ++i) {
            // Passes are three hours apart with frames 30 s apart. Frame 2 has no clock and frame
            // 4 carries a message. The second station hears the same bytes 2 s later.
            const qint64 at = T0 + pass * 3 * 3600000LL + i * 30000;
            const QByteArray frame = i == 2 ? plainFrame(quint16(1300 + pass))
                : i == 4 ? messageFrame(quint32(1439976000 + pass * 10800 + i * 30), 1450, "TUVRAK-1 DE A")
                         : clockFrame(quint32(1439976000 + pass * 10800 + i * 30), quint16(1400 + pass * 10 + i));
            first += textStampFrame(at) + frame;
            second += textStampFrame(at + 2000) + frame;
        }
    }
    EXPECT_EQ(archive.importLog(QStringLiteral("OK1TVR"), QStringLiteral("a.kss"), first).failures, QStringList());
    EXPECT_EQ(archive.importLog(QStringLiteral("DL2ABC"), QStringLiteral("b.kss"), second).failures, QStringList());
    EXPECT_EQ(
        archive.importLog(QStringLiteral("DL2ABC"), QStringLiteral("c.kss"), clockFrame(7, 1500) + plainFrame(1600))
            .failures,
        QStringList());
    QString error;
    db = ArchiveDatabase::open(archive.location, &error);
    ASSERT_TRUE(db) << error.toStdString();
    const QStringList imported = derived();
    // Requires many rows, so the comparison is not of near-empty tables.
    ASSERT_GT(imported.size(), 20);

    // A page size of 4 splits the six-frame passes across pages, while 1000 reads everything in
    // one page. Each round spoils the tables afresh.
    for (const int framesPerPage : {1, 4, 1000}) {
        SCOPED_TRACE(framesPerPage);
        spoil();
        ASSERT_NE(derived(), imported);
        ASSERT_TRUE(rebuildArchive(archive.location, &error, framesPerPage)) << error.toStdString();
        EXPECT_EQ(derived(), imported);
    }
}
}  // namespace
