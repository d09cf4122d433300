#include "archive/postgres_bulk_insert.h"

#include <QAtomicInteger>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <charconv>
#include <memory>
#include <utility>
#include <vector>

namespace tuvrak {

namespace {
// Rows go to the server in pieces of about this size.
constexpr qsizetype CopyChunkBytes = 1 << 20;
// Up to this many rows, the staging table is emptied by DELETE.
constexpr qsizetype FewStagedRows = 1000;

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Never empty: an empty text would read as success.
QString errorText(PGconn* connection, const PGresult* result = nullptr)
{
    const char* text = result ? PQresultErrorMessage(result) : "";
    if (!*text)
        text = PQerrorMessage(connection);
    if (!*text)
        text = result ? PQresStatus(PQresultStatus(result)) : "the connection failed";
    return QString::fromUtf8(text).trimmed();
}

// Each staging table is its own: two inserts into one table may differ in their columns.
QByteArray uniqueStagingName()
{
    static QAtomicInteger<quint64> next;
    return "tuvrak_staging_" + QByteArray::number(next.fetchAndAddRelaxed(1));
}
}  // namespace

PGconn* libpqConnection(const QSqlDatabase& db)
{
    // Qt's driver and this file share the system's libpq. Qt names the handle's type after libpq's
    // typedef or the struct behind it.
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        return *static_cast<PGconn* const*>(handle.constData());
    return nullptr;
}

PostgresBulkInsert::PostgresBulkInsert(QSqlDatabase& db, const BulkTable& table)
    : returning_(int(table.returning.size()))
{
    connection_ = libpqConnection(db);
    const QByteArray columns = table.columns.join(QLatin1Char(',')).toUtf8();
    if (table.onConflict.isEmpty() && table.returning.isEmpty() && table.updateByKey.isEmpty()) {
        copy_ = "COPY " + table.table.toUtf8() + " (" + columns + ") FROM STDIN";
        return;
    }
    const QByteArray staging = uniqueStagingName();
    QStringList typed;
    for (qsizetype c = 0; c < table.columns.size(); ++c)
        typed << table.columns[c] + QLatin1Char(' ') + table.postgresTypes.value(c);
    const QByteArray create =
        "CREATE TEMP TABLE IF NOT EXISTS " + staging + " (" + typed.join(QLatin1Char(',')).toUtf8() + "); ";
    truncateStaging_ = create + "TRUNCATE " + staging;
    deleteStaging_ = create + "DELETE FROM " + staging;
    copy_ = "COPY " + staging + " (" + columns + ") FROM STDIN";
    if (!table.updateByKey.isEmpty()) {
        // The rows of the staged keys' range are found through the key's index (without that range the
        // planner hashes the whole table for each staging); a row that holds the values already is
        // left alone.
        QStringList set;
        QStringList before;
        QStringList after;
        for (qsizetype c = 0; c + 1 < table.columns.size(); ++c) {
            set << table.columns[c] + QStringLiteral(" = s.") + table.columns[c];
            before << QStringLiteral("t.") + table.columns[c];
            after << QStringLiteral("s.") + table.columns[c];
        }
        const QByteArray key = table.updateByKey.toUtf8();
        insert_ = "UPDATE " + table.table.toUtf8() + " t SET " + set.join(QLatin1Char(',')).toUtf8() + " FROM "
            + staging + " s WHERE t." + key + " = s." + key + " AND t." + key + " BETWEEN (SELECT min(" + key
            + ") FROM " + staging + ") AND (SELECT max(" + key + ") FROM " + staging + ") AND ("
            + before.join(QLatin1Char(',')).toUtf8() + ") IS DISTINCT FROM (" + after.join(QLatin1Char(',')).toUtf8()
            + ")";
        return;
    }
    insert_ = "INSERT INTO " + table.table.toUtf8() + " (" + columns + ") SELECT " + columns + " FROM " + staging + ' '
        + table.onConflict.toUtf8();
    if (!table.returning.isEmpty())
        insert_ += " RETURNING " + table.returning.join(QLatin1Char(',')).toUtf8();
}

qint64 PostgresBulkInsert::insert(qsizetype count, const Fill& fill, const Returned& returned, QString* error)
{
    if (!connection_) {
        *error = QStringLiteral("the PostgreSQL connection is not open");
        return -1;
    }
    if (insert_.isEmpty())
        return copyRows(count, fill, error) ? count : -1;
    // TRUNCATE makes the table's files anew, which costs more than deleting a few rows (a group
    // commit stages a row or two per station); after many rows it is the cheaper one.
    const QByteArray& empty = std::exchange(staged_, count) > FewStagedRows ? truncateStaging_ : deleteStaging_;
    if (!run(empty, error) || !copyRows(count, fill, error))
        return -1;
    const Result result(PQexec(connection_, insert_.constData()));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        *error = errorText(connection_, result.get());
        return -1;
    }
    std::vector<std::optional<qint64>> columns(static_cast<size_t>(returning_));
    for (int row = 0, rows = PQntuples(result.get()); row < rows; ++row) {
        for (int c = 0; c < returning_; ++c) {
            qint64 value = 0;
            const char* text = PQgetvalue(result.get(), row, c);
            columns[size_t(c)] = PQgetisnull(result.get(), row, c)
                ? std::nullopt
                : (std::from_chars(text, text + PQgetlength(result.get(), row, c), value),
                   std::optional<qint64>(value));
        }
        returned(columns.data());
    }
    return QByteArray(PQcmdTuples(result.get())).toLongLong();
}

bool PostgresBulkInsert::run(const QByteArray& sql, QString* error)
{
    const Result result(PQexec(connection_, sql.constData()));
    if (PQresultStatus(result.get()) == PGRES_COMMAND_OK)
        return true;
    *error = errorText(connection_, result.get());
    return false;
}

bool PostgresBulkInsert::copyRows(qsizetype count, const Fill& fill, QString* error)
{
    {
        const Result started(PQexec(connection_, copy_.constData()));
        if (PQresultStatus(started.get()) != PGRES_COPY_IN) {
            *error = errorText(connection_, started.get());
            return false;
        }
    }
    bool sent = true;
    buffer_.clear();
    for (qsizetype row = 0; row < count && sent; ++row) {
        firstColumn_ = true;
        fill(row, *this);
        buffer_ += '\n';
        if (buffer_.size() >= CopyChunkBytes || row + 1 == count) {
            sent = PQputCopyData(connection_, buffer_.constData(), int(buffer_.size())) == 1;
            buffer_.clear();
        }
    }
    sent = PQputCopyEnd(connection_, sent ? nullptr : "the rows could not be sent") == 1 && sent;
    QString failure = sent ? QString() : errorText(connection_);
    // The COPY's own result, then the end of the command.
    while (const Result result{PQgetResult(connection_)}) {
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && failure.isEmpty())
            failure = errorText(connection_, result.get());
        // A COPY that could not be ended stays open, and libpq would hand it out again and again; the
        // writer drops this connection after a failed batch.
        if (status == PGRES_COPY_IN)
            break;
    }
    if (failure.isEmpty())
        return true;
    *error = failure;
    return false;
}

void PostgresBulkInsert::separate()
{
    if (!std::exchange(firstColumn_, false))
        buffer_ += '\t';
}

void PostgresBulkInsert::integer(qint64 value)
{
    separate();
    char text[24];
    buffer_.append(text, std::to_chars(text, text + sizeof text, value).ptr - text);
}

void PostgresBulkInsert::real(double value)
{
    separate();
    // The shortest text that reads back as the same double.
    char text[32];
    buffer_.append(text, std::to_chars(text, text + sizeof text, value).ptr - text);
}

void PostgresBulkInsert::bytes(const QByteArray& value)
{
    separate();
    // bytea's hex form, its backslash escaped for COPY's text format.
    buffer_ += "\\\\x";
    buffer_ += value.toHex();
}

void PostgresBulkInsert::null()
{
    separate();
    buffer_ += "\\N";
}

}  // namespace tuvrak
