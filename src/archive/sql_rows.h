#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <algorithm>

namespace tuvrak {

// Rows per statement of a bulk write: few round trips, well below both databases' parameter limits.
inline constexpr int RowsPerStatement = 400;

// "(?,?,?)" for count placeholders.
QString placeholders(int count);

// Runs head + " VALUES (...),(...)" + tail with all values bound at once (values.size() / columns rows).
// False with the reason in *error.
bool execRows(QSqlQuery& query, const QString& head, int columns, const QString& tail, const QVariantList& values,
              QString* error);

// Prepares sql, binds values in order and runs it.
bool execBound(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error);

// Calls step(first, count) for consecutive slices of at most RowsPerStatement of total; stops at a false.
template <typename Step>
bool forSlices(qsizetype total, Step&& step)
{
    for (qsizetype first = 0; first < total; first += RowsPerStatement) {
        if (!step(first, std::min<qsizetype>(RowsPerStatement, total - first)))
            return false;
    }
    return true;
}

}  // namespace tuvrak
