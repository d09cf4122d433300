#include "archive/sql_rows.h"

#include <QSqlError>

namespace tuvrak {

QString placeholders(int count)
{
    QString text(QLatin1Char('('));
    for (int i = 0; i < count; ++i)
        text += i == 0 ? QLatin1String("?") : QLatin1String(",?");
    return text + QLatin1Char(')');
}

namespace {
// A PostgreSQL array literal of every columns-th value from first on.
QString arrayLiteral(const QVariantList& values, qsizetype first, qsizetype columns)
{
    QString text(QLatin1Char('{'));
    for (qsizetype i = first; i < values.size(); i += columns) {
        if (i > first)
            text += QLatin1Char(',');
        const QVariant& value = values[i];
        if (value.isNull())
            text += QLatin1String("NULL");
        else if (value.typeId() == QMetaType::QByteArray)
            text += QLatin1String("\"\\\\x") + QLatin1String(value.toByteArray().toHex()) + QLatin1Char('"');
        else if (value.typeId() == QMetaType::Double)
            text += QString::number(value.toDouble(), 'g', 17);
        else
            text += value.toString();
    }
    return text + QLatin1Char('}');
}
}  // namespace

bool execRows(QSqlQuery& query, SqlDialect dialect, const QString& head, const QStringList& types,
              const QString& tail, const QVariantList& values, QString* error)
{
    const qsizetype columns = types.size();
    if (dialect == SqlDialect::Postgres) {
        QStringList arrays;
        QVariantList bound;
        for (qsizetype c = 0; c < columns; ++c) {
            arrays << QStringLiteral("CAST(? AS %1[])").arg(types[c]);
            bound << arrayLiteral(values, c, columns);
        }
        return execBound(query, QStringLiteral("%1 SELECT * FROM unnest(%2) %3").arg(head, arrays.join(QLatin1Char(',')), tail),
                         bound, error);
    }
    const QString row = placeholders(int(columns));
    const qsizetype rows = values.size() / columns;
    QString sql = head + QLatin1String(" VALUES ");
    sql.reserve(sql.size() + rows * (row.size() + 1) + tail.size() + 1);
    for (qsizetype i = 0; i < rows; ++i) {
        if (i > 0)
            sql += QLatin1Char(',');
        sql += row;
    }
    sql += QLatin1Char(' ') + tail;
    return execBound(query, sql, values, error);
}

QString inWholeNumbers(SqlDialect dialect, const QVariantList& numbers, QVariantList& bound)
{
    if (dialect == SqlDialect::Postgres) {
        bound << arrayLiteral(numbers, 0, 1);
        return QStringLiteral(" = ANY(CAST(? AS bigint[]))");
    }
    bound << numbers;
    return QStringLiteral(" IN ") + placeholders(int(numbers.size()));
}

bool execBound(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error)
{
    // The full slices of a bulk write repeat one statement: it is compiled once.
    if (query.lastQuery() == sql || query.prepare(sql)) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (query.exec())
            return true;
    }
    *error = query.lastError().text();
    return false;
}

}  // namespace tuvrak
