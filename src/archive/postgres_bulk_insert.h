#pragma once

#include "archive/bulk_insert.h"

typedef struct pg_conn PGconn;

namespace tuvrak {

// The libpq connection under Qt's driver, nullptr when it has none.
PGconn* libpqConnection(const QSqlDatabase& db);

// COPY straight into the table, or into a temporary staging table of its own and then one
// INSERT … SELECT or UPDATE … FROM from it, on the libpq connection of Qt's driver.
class PostgresBulkInsert final : public BulkInsert, private RowValues {
public:
    PostgresBulkInsert(QSqlDatabase& db, const BulkTable& table);

    qint64 insert(qsizetype count, const Fill& fill, const Returned& returned, QString* error) override;

private:
    void integer(qint64 value) override;
    void real(double value) override;
    void bytes(const QByteArray& value) override;
    void null() override;
    void separate();
    bool run(const QByteArray& sql, QString* error);
    bool copyRows(qsizetype count, const Fill& fill, QString* error);

    PGconn* connection_ = nullptr;
    // Create the staging table where the session has none yet, and empty it.
    QByteArray truncateStaging_;
    QByteArray deleteStaging_;
    qsizetype staged_ = 0;  // rows the last insert staged
    QByteArray copy_;
    QByteArray insert_;  // the INSERT or UPDATE from the staging table; none where the COPY goes into the table
    int returning_ = 0;
    QByteArray buffer_;
    bool firstColumn_ = true;
};

}  // namespace tuvrak
