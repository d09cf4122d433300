/*
 * Runs one prepared SQLite statement once per row. The constructor builds either an INSERT with
 * the table's conflict clause or an UPDATE keyed by the last column. insert() lets fill bind each
 * row through the RowValues overrides, steps the statement and hands returning columns to
 * returned. Those values come from the rowid or from bound_, which keeps the whole numbers just
 * bound by column index. A failed prepare is kept in prepareError_ and reported by insert().
 */
#include "archive/sqlite_bulk_insert.h"

#include "archive/sql_rows.h"
#include "archive/sqlite_handle.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <vector>

namespace tuvrak {

SqliteBulkInsert::SqliteBulkInsert(QSqlDatabase& db, const BulkTable& table)
    : bound_(size_t(table.columns.size()))
{
    // SQLite's RETURNING gathers its rows in a table of its own first: the new rowid and the
    // values just bound say the same for less.
    for (const QString& column : table.returning)
        returning_.push_back(column == QLatin1String("id") ? -1 : int(table.columns.indexOf(column)));
    if (!(db_ = sqliteHandleOf(db))) {
        prepareError_ = QStringLiteral("the SQLite connection is not open");
        return;
    }
    QString sql;
    if (table.updateByKey.isEmpty()) {
        // For table t with columns a, b this gives "INSERT INTO t (a,b) VALUES (?,?) " followed by
        // table.onConflict.
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3 %4")
                  .arg(table.table, table.columns.join(QLatin1Char(',')), placeholders(int(table.columns.size())),
                       table.onConflict);
    } else {
        // The values are bound in the columns' order, the key last; a row that holds them already is
        // left alone.
        QStringList set;
        QStringList values;
        // Every column but the last gets a numbered parameter, and the last column is the key: for
        // columns a, b, k this builds "a = ?1,b = ?2" and "WHERE key = ?3 AND (a,b) IS NOT
        // (?1,?2)".
        for (qsizetype c = 0; c + 1 < table.columns.size(); ++c) {
            set << QStringLiteral("%1 = ?%2").arg(table.columns[c]).arg(c + 1);
            values << QStringLiteral("?%1").arg(c + 1);
        }
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4 AND (%5) IS NOT (%6)")
                  .arg(table.table, set.join(QLatin1Char(',')), table.updateByKey)
                  .arg(table.columns.size())
                  .arg(table.columns.first(table.columns.size() - 1).join(QLatin1Char(',')),
                       values.join(QLatin1Char(',')));
    }
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be reused many times. On failure
    // statement_ stays null.
    if (sqlite3_prepare_v3(db_, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr)
        != SQLITE_OK)
        prepareError_ = QString::fromUtf8(sqlite3_errmsg(db_));
}

SqliteBulkInsert::~SqliteBulkInsert()
{
    sqlite3_finalize(statement_);
}

qint64 SqliteBulkInsert::insert(qsizetype count, const Fill& fill, const Returned& returned, QString* error)
{
    // A null statement_ means the prepare failed, so every call reports the constructor's message.
    if (!statement_) {
        *error = prepareError_;
        return -1;
    }
    // One buffer, refilled for every row that is returned.
    std::vector<std::optional<qint64>> columns(returning_.size());
    qint64 inserted = 0;
    for (qsizetype row = 0; row < count; ++row) {
        // The bind methods pre-increment column_, so starting at 0 binds SQLite's 1-based
        // parameter 1 first.
        column_ = 0;
        fill(row, *this);
        const int step = sqlite3_step(statement_);
        // The reset comes right after the step, so the statement can run again on the next row or
        // the next call even after a failure.
        sqlite3_reset(statement_);
        if (step != SQLITE_DONE) {
            *error = QString::fromUtf8(sqlite3_errmsg(db_));
            return -1;
        }
        // A row that changed nothing is neither counted nor returned: an UPDATE whose values
        // already match, or an INSERT the conflict clause skipped.
        if (sqlite3_changes(db_) == 0)
            continue;
        ++inserted;
        if (returning_.empty())
            continue;
        for (size_t c = 0; c < returning_.size(); ++c)
            columns[c] = returning_[c] < 0 ? sqlite3_last_insert_rowid(db_) : bound_[size_t(returning_[c])];
        returned(columns.data());
    }
    return inserted;
}

void SqliteBulkInsert::integer(qint64 value)
{
    // bound_ is indexed before the increment because it is 0-based while the parameters are
    // 1-based.
    bound_[size_t(column_)] = value;
    sqlite3_bind_int64(statement_, ++column_, value);
}

void SqliteBulkInsert::real(double value)
{
    // Reals are not recorded in bound_, since returning columns are whole numbers.
    sqlite3_bind_double(statement_, ++column_, value);
}

void SqliteBulkInsert::bytes(const QByteArray& value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so value may go away once the call returns.
    sqlite3_bind_blob(statement_, ++column_, value.constData(), int(value.size()), SQLITE_TRANSIENT);
}

void SqliteBulkInsert::null()
{
    bound_[size_t(column_)] = std::nullopt;
    sqlite3_bind_null(statement_, ++column_);
}

}  // namespace tuvrak
