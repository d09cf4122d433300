#pragma once

#include "archive/archive_database.h"
#include "archive/bulk_insert.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <algorithm>

namespace tuvrak {

// Numbers per lookup statement. Qt's SQLite driver looks up each parameter's name among all of
// the statement's (a cost that grows with the square of their count), so a SQLite lookup takes a
// few; a PostgreSQL lookup takes a whole list as one array.
inline int numbersPerLookup(SqlDialect dialect)
{
    return dialect == SqlDialect::Postgres ? 5000 : 32;
}

// Row values gathered for binding to a QSqlQuery.
class VariantRow final : public RowValues {
public:
    explicit VariantRow(QVariantList& values)
        : values_(values)
    {
    }
    void integer(qint64 value) override { values_ << value; }
    void real(double value) override { values_ << value; }
    void bytes(const QByteArray& value) override { values_ << value; }
    void null() override { values_ << QVariant(QMetaType::fromType<qint64>()); }

private:
    QVariantList& values_;
};

// "(?,?,?)" for count placeholders.
QString placeholders(int count, QLatin1String each = QLatin1String("?"));
// "(?,?),(?,?),(?,?)" for rows of perRow placeholders each: the rows of a multi-row VALUES.
QString placeholderRows(int rows, int perRow);
// "(lower(?),lower(?))": names compared without regard to case.
QString lowered(int count);

// " IN (?,?)" with the numbers appended to bound; on PostgreSQL " = ANY(?)" with one array.
QString inWholeNumbers(SqlDialect dialect, const QVariantList& numbers, QVariantList& bound);

// Prepares sql, binds values in order and runs it; the reason of a failure in *error, if given.
bool execBound(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error = nullptr);

// Calls step(first, count) for consecutive slices of at most perSlice of total; stops at a false.
template <typename Step> bool forSlices(qsizetype total, int perSlice, Step&& step)
{
    for (qsizetype first = 0; first < total; first += perSlice) {
        if (!step(first, std::min<qsizetype>(perSlice, total - first)))
            return false;
    }
    return true;
}

}  // namespace tuvrak
