#pragma once

#include "archive/bulk_insert.h"

#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tuvrak {

// One prepared INSERT (or UPDATE) run row after row on the sqlite3 handle of Qt's connection. Returning
// columns are "id" (the rowid) or columns of the insert; an upsert returns nothing.
class SqliteBulkInsert final : public BulkInsert, private RowValues {
public:
    SqliteBulkInsert(QSqlDatabase& db, const BulkTable& table);
    ~SqliteBulkInsert() override;

    qint64 insert(qsizetype count, const Fill& fill, const Returned& returned, QString* error) override;

private:
    void integer(qint64 value) override;
    void real(double value) override;
    void bytes(const QByteArray& value) override;
    void null() override;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    QString prepareError_;
    std::vector<int> returning_;  // per returning column: the bound column it repeats, -1 for the rowid
    std::vector<std::optional<qint64>> bound_;  // the whole numbers of the row being inserted
    int column_ = 0;
};

}  // namespace tuvrak
