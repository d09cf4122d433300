#pragma once

#include "archive/archive_database.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <algorithm>

namespace tuvrak {

// Rows per statement of a bulk write. Qt's SQLite driver looks up each parameter's name among all
// of the statement's (a cost that grows with the square of their count), so a SQLite statement
// takes a few rows; a PostgreSQL statement takes a whole column as one array.
inline constexpr int SqliteRowsPerStatement = 32;
inline int rowsPerStatement(SqlDialect dialect)
{
    return dialect == SqlDialect::Postgres ? 5000 : SqliteRowsPerStatement;
}

// "(?,?,?)" for count placeholders.
QString placeholders(int count);

// Runs head + rows + tail with the values of values.size() / types.size() rows, row after row.
// SQLite binds them all to one VALUES list; PostgreSQL takes one array per column (types: the
// columns' PostgreSQL types), which it reads far faster than thousands of single parameters.
// False with the reason in *error.
bool execRows(QSqlQuery& query, SqlDialect dialect, const QString& head, const QStringList& types,
              const QString& tail, const QVariantList& values, QString* error);

// " IN (?,?)" with the numbers appended to bound; on PostgreSQL " = ANY(?)" with one array.
QString inWholeNumbers(SqlDialect dialect, const QVariantList& numbers, QVariantList& bound);

// Prepares sql, binds values in order and runs it.
bool execBound(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error);

// Calls step(first, count) for consecutive slices of at most perSlice of total; stops at a false.
template <typename Step>
bool forSlices(qsizetype total, int perSlice, Step&& step)
{
    for (qsizetype first = 0; first < total; first += perSlice) {
        if (!step(first, std::min<qsizetype>(perSlice, total - first)))
            return false;
    }
    return true;
}

}  // namespace tuvrak
