/*
 * Builds SQL text for parameter lists and runs bound statements. inWholeNumbers returns either a
 * placeholder list or one PostgreSQL array parameter, and appends the values that text needs to
 * the caller's bound list so the two stay in step.
 */
#include "archive/sql_rows.h"

#include <QSqlError>

namespace tuvrak {

QString placeholders(int count, QLatin1String each)
{
    // placeholders(3) gives "(?,?,?)", and a count of 0 gives "()".
    QString text(QLatin1Char('('));
    for (int i = 0; i < count; ++i)
        text += (i == 0 ? QString() : QStringLiteral(",")) + each;
    return text + QLatin1Char(')');
}

QString placeholderRows(int rows, int perRow)
{
    const QString row = placeholders(perRow);
    QString text;
    // A rows value of 0 leaves the text empty.
    for (int i = 0; i < rows; ++i)
        text += (i == 0 ? QString() : QStringLiteral(",")) + row;
    return text;
}

QString lowered(int count)
{
    return placeholders(count, QLatin1String("lower(?)"));
}

QString inWholeNumbers(SqlDialect dialect, const QVariantList& numbers, QVariantList& bound)
{
    if (dialect == SqlDialect::Postgres) {
        QString array(QLatin1Char('{'));
        // The whole list becomes one array literal in text: 4 and 7 give "{4,7}". The size check
        // puts a comma before every number but the first.
        for (const QVariant& number : numbers)
            array += (array.size() > 1 ? QLatin1String(",") : QLatin1String()) + number.toString();
        bound << array + QLatin1Char('}');
        return QStringLiteral(" = ANY(CAST(? AS bigint[]))");
    }
    bound << numbers;
    // One placeholder per number, so the list's length sets the statement's parameter count.
    return QStringLiteral(" IN ") + placeholders(int(numbers.size()));
}

bool execBound(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error)
{
    // The slices of a lookup repeat one statement: it is compiled once.
    if (query.lastQuery() == sql || query.prepare(sql)) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (query.exec())
            return true;
    }
    // A failed prepare or exec both end here, with the query's last error text.
    if (error)
        *error = query.lastError().text();
    return false;
}

}  // namespace tuvrak
