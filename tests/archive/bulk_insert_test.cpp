/*
 * Drives BulkInsert against the frames and receptions tables of a test archive. Each BulkTable
 * names the table, its columns, their SQL types, a conflict clause and the columns to return.
 * SetUp opens the archive and begins a write, so every test runs inside a transaction that it must
 * commit or roll back itself. Rows are handed over through a callback that fills RowValues one
 * column at a time, in the table's column order. Inserted rows come back through a second callback
 * as an array of the returned columns.
 */
#include "archive/archive_database.h"
#include "archive/bulk_insert.h"
#include "test_archive.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

using namespace tuvrak;

namespace {

// One row of frames as the tests write it. An empty optional is written as NULL, so first_ms and
// v0 can be checked for NULL coming back as NULL.
struct FrameRow {
    qint64 ident;
    QByteArray bytes;
    std::optional<qint64> firstMs;
    std::optional<double> v0;
    QByteArray message;  // empty: NULL
};

// Values where a text form or a driver could bend them: the ends of the whole numbers, doubles
// that have no short decimal form, bytes that are separators or escapes in COPY's text format.
const std::vector<FrameRow> EdgeRows{
    {std::numeric_limits<qint64>::min(), QByteArray("\x00\x01\xff", 3), std::nullopt, 0.1, {}},
    {std::numeric_limits<qint64>::max(), "\t\n\\N\\", 1439977200123, 1.0 / 3.0, "a\tb\\c"},
    {-1, QByteArray(600, '\\'), -5, -2.5e300, QByteArray(1, '\0')},
    {0, "x", 0, std::nullopt, "\r\n"},
    {42, "y", 1, 4.9e-324, "message"},
};

// The returned columns are id, ident and first_ms, in that order. The callbacks read them as
// indices 0, 1 and 2, and the tests find a returned row by index 1.
BulkTable framesTable(const QString& onConflict)
{
    return {QStringLiteral("frames"),
            {"ident", "length", "bytes", "first_ms", "v0"},
            {"bigint", "bigint", "bytea", "bigint", "float8"},
            onConflict,
            {"id", "ident", "first_ms"}};
}

// Makes exactly one RowValues call per column of framesTable, in its order: ident, length, bytes,
// first_ms, v0. Every row gets the length 53.
void writeRow(const FrameRow& row, RowValues& values)
{
    values.integer(row.ident);
    values.integer(53);
    values.bytes(row.bytes);
    row.firstMs ? values.integer(*row.firstMs) : values.null();
    values.realOrNull(row.v0);
}

class BulkInsertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        db = ArchiveDatabase::open(archive.location, &error);
        ASSERT_TRUE(db) << error.toStdString();
        ASSERT_TRUE(db->beginWrite(&error)) << error.toStdString();
    }

    // Returns what BulkInsert::insert returns, which is the number of rows written, or -1 with
    // error set. It copies the three returned columns of each new row into returned.
    qint64 insert(BulkInsert& bulk, const std::vector<FrameRow>& rows,
                  std::vector<std::vector<std::optional<qint64>>>* returned, QString* error)
    {
        return bulk.insert(
            qsizetype(rows.size()), [&](qsizetype i, RowValues& values) { writeRow(rows[size_t(i)], values); },
            [&](const std::optional<qint64>* columns) {
                returned->push_back({columns[0], columns[1], columns[2]});
            },
            error);
    }

    TestArchive archive;
    std::unique_ptr<ArchiveDatabase> db;
};

}  // namespace

TEST_F(BulkInsertTest, KeepsEveryValueExactlyAndHandsBackTheNewRows)
{
    const auto bulk = BulkInsert::create(*db, framesTable(QStringLiteral("ON CONFLICT DO NOTHING")));
    std::vector<std::vector<std::optional<qint64>>> returned;
    QString error;
    // Every edge row is new, so each one is inserted and each hands back one row of returned
    // columns.
    ASSERT_EQ(insert(*bulk, EdgeRows, &returned, &error), qint64(EdgeRows.size())) << error.toStdString();
    ASSERT_EQ(returned.size(), EdgeRows.size());

    QSqlQuery query(db->db());
    ASSERT_TRUE(query.exec("SELECT id, ident, bytes, first_ms, v0 FROM frames"));
    size_t rows = 0;
    while (query.next()) {
        ++rows;
        const qint64 ident = query.value(1).toLongLong();
        // Rows are matched by ident because the SELECT promises no order.
        const auto row =
            std::find_if(EdgeRows.begin(), EdgeRows.end(), [&](const FrameRow& r) { return r.ident == ident; });
        ASSERT_NE(row, EdgeRows.end()) << ident;
        SCOPED_TRACE(ident);
        EXPECT_EQ(query.value(2).toByteArray(), row->bytes);
        EXPECT_EQ(query.value(3).isNull() ? std::nullopt : std::optional<qint64>(query.value(3).toLongLong()),
                  row->firstMs);
        // Doubles are compared exactly, so 0.1, 1/3 and the smallest subnormal 4.9e-324 must come
        // back unchanged.
        EXPECT_EQ(query.value(4).isNull() ? std::nullopt : std::optional<double>(query.value(4).toDouble()), row->v0);
        // What came back names the row as the database keeps it.
        const auto back = std::find_if(returned.begin(), returned.end(), [&](const auto& r) { return r[1] == ident; });
        ASSERT_NE(back, returned.end());
        EXPECT_EQ((*back)[0], query.value(0).toLongLong());
        EXPECT_EQ((*back)[2], row->firstMs);
    }
    EXPECT_EQ(rows, EdgeRows.size());

    // The same identities again: the unique key leaves them out, and nothing comes back.
    const auto again = BulkInsert::create(*db, framesTable(QStringLiteral("ON CONFLICT DO NOTHING")));
    returned.clear();
    // Rows 1 and 3 are already stored, so 0 rows are written and the returned callback is never
    // called.
    EXPECT_EQ(insert(*again, {EdgeRows[1], EdgeRows[3]}, &returned, &error), 0) << error.toStdString();
    EXPECT_TRUE(returned.empty());
    EXPECT_TRUE(db->db().commit());
}

TEST_F(BulkInsertTest, AnAppendThatMeetsAKeptRowFailsWithTheDatabasesReasonAndTheArchiveGoesOn)
{
    const BulkTable receptions{QStringLiteral("receptions"),
                               {"station_id", "frame_id", "time_ms", "occurrence", "source_id"},
                               {"bigint", "bigint", "bigint", "bigint", "bigint"},
                               {},
                               {}};
    const auto bulk = BulkInsert::create(*db, receptions);
    const auto row = [](qsizetype i, RowValues& values) {
        values.integer(1);
        // The frame id is 7 for even i and 107 for odd i, so only the first two rows of any count
        // differ in their key.
        values.integer(qint64(i % 2) * 100 + 7);
        values.null();
        values.integer(0);
        values.null();
    };
    QString error;
    // Frames 7 and 107, then 7 again: the key refuses the third row and the whole statement.
    EXPECT_EQ(bulk->insert(3, row, {}, &error), -1);
    EXPECT_FALSE(error.isEmpty());
    // The transaction is rolled back and a fresh write is begun. The same BulkInsert object is
    // then used again, so it must still work after a failed statement.
    db->db().rollback();

    ASSERT_TRUE(db->beginWrite(&error)) << error.toStdString();
    error.clear();
    EXPECT_EQ(bulk->insert(2, row, {}, &error), 2) << error.toStdString();
    EXPECT_TRUE(db->db().commit());
    QSqlQuery count(db->db());
    ASSERT_TRUE(count.exec("SELECT count(*), count(time_ms) FROM receptions") && count.next());
    EXPECT_EQ(count.value(0).toInt(), 2);
    // count(time_ms) skips NULLs, so 0 shows that the null() calls stored NULL rather than a
    // number.
    EXPECT_EQ(count.value(1).toInt(), 0);
}

// An update by the rows' key sets the values of the rows it names, exactly, and no others; a key the
// table lacks, or a row that holds the values already, is not counted.
TEST_F(BulkInsertTest, AnUpdateSetsTheValuesOfTheRowsItsKeysName)
{
    const auto bulk = BulkInsert::create(*db, framesTable(QStringLiteral("ON CONFLICT DO NOTHING")));
    std::vector<std::vector<std::optional<qint64>>> inserted;
    QString error;
    ASSERT_EQ(insert(*bulk, EdgeRows, &inserted, &error), qint64(EdgeRows.size())) << error.toStdString();
    // The rows came back in no promised order: by identity, as EdgeRows has them.
    const auto rank = [](const std::optional<qint64>& ident) {
        return std::find_if(EdgeRows.begin(), EdgeRows.end(), [&](const FrameRow& r) { return r.ident == *ident; })
            - EdgeRows.begin();
    };
    std::sort(inserted.begin(), inserted.end(), [&](const auto& a, const auto& b) { return rank(a[1]) < rank(b[1]); });

    // Each row takes the time and value of the row after it; the last gets its own again.
    const BulkTable update{QStringLiteral("frames"), {"first_ms", "v0", "id"}, {"bigint", "float8", "bigint"}, {}, {},
                           QStringLiteral("id")};
    // Six rows are written for five frames. For i from 0 to 3, each row takes the next row's
    // values and changes. For i = 4, min(5, 4) = 4 gives the row its own values, so it does not
    // change. For i = 5, the row names id -7, which the table lacks. That leaves 4 rows counted,
    // EdgeRows.size() - 1.
    const auto fill = [&](qsizetype i, RowValues& values) {
        if (size_t(i) == EdgeRows.size()) {
            values.null();
            values.real(1.5);
            values.integer(-7);
            return;
        }
        const FrameRow& next = EdgeRows[std::min(size_t(i) + 1, EdgeRows.size() - 1)];
        next.firstMs ? values.integer(*next.firstMs) : values.null();
        values.realOrNull(next.v0);
        values.integer(*inserted[size_t(i)][0]);
    };
    // The last column, id, is the key that the update table names. No returned callback is passed.
    EXPECT_EQ(BulkInsert::create(*db, update)->insert(qsizetype(EdgeRows.size()) + 1, fill, {}, &error),
              qint64(EdgeRows.size()) - 1)
        << error.toStdString();

    QSqlQuery query(db->db());
    ASSERT_TRUE(query.exec("SELECT ident, first_ms, v0 FROM frames"));
    size_t rows = 0;
    while (query.next()) {
        ++rows;
        const auto row = std::find_if(EdgeRows.begin(), EdgeRows.end(),
                                      [&](const FrameRow& r) { return r.ident == query.value(0).toLongLong(); });
        ASSERT_NE(row, EdgeRows.end());
        // The last row kept its own values; every other row now holds its successor's.
        const FrameRow& expected = row + 1 == EdgeRows.end() ? *row : *(row + 1);
        SCOPED_TRACE(row->ident);
        EXPECT_EQ(query.value(1).isNull() ? std::nullopt : std::optional<qint64>(query.value(1).toLongLong()),
                  expected.firstMs);
        EXPECT_EQ(query.value(2).isNull() ? std::nullopt : std::optional<double>(query.value(2).toDouble()),
                  expected.v0);
    }
    EXPECT_EQ(rows, EdgeRows.size());
    EXPECT_TRUE(db->db().commit());
}
