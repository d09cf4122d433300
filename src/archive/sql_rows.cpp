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

bool execRows(QSqlQuery& query, const QString& head, int columns, const QString& tail, const QVariantList& values,
              QString* error)
{
    const QString row = placeholders(columns);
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

bool execBound(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error)
{
    if (query.prepare(sql)) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (query.exec())
            return true;
    }
    *error = query.lastError().text();
    return false;
}

}  // namespace tuvrak
