#pragma once

#include "archive/archive_database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tuvrak {

// The values of one row, handed over column after column in the order of the insert's columns.
class RowValues {
public:
    virtual void integer(qint64 value) = 0;
    virtual void real(double value) = 0;
    virtual void bytes(const QByteArray& value) = 0;
    virtual void null() = 0;

    void timeOrNull(qint64 ms) { ms < 0 ? null() : integer(ms); }
    void realOrNull(const std::optional<double>& value) { value ? real(*value) : null(); }
    void bytesOrNull(const QByteArray& value) { value.isEmpty() ? null() : bytes(value); }

protected:
    ~RowValues() = default;
};

// An insert of many rows into one table, or an update of its rows by a key.
struct BulkTable {
    QString table;
    QStringList columns;
    QStringList postgresTypes;  // of the columns, for PostgreSQL's staging table
    QString onConflict;  // empty (a row that meets one there already fails the insert), or the ON CONFLICT clause
    QStringList returning;  // whole-number columns handed back for every row inserted
    // Not empty: the rows are no new ones but set the other columns of the table's row whose key
    // (the last of the columns, named so) they hold, where they differ.
    QString updateByKey = {};
};

// Inserts or updates rows the fastest way each database offers: one prepared statement run row
// after row through SQLite's own interface (Qt's driver binds parameters by name, at a cost that
// grows with their count); on PostgreSQL a COPY, into the table itself where rows are only appended
// (no conflict clause, nothing returned), else into a staging table and one INSERT … SELECT or
// UPDATE … FROM from it. Runs on the archive's connection inside the caller's transaction.
class BulkInsert {
public:
    static std::unique_ptr<BulkInsert> create(ArchiveDatabase& archive, const BulkTable& table);
    virtual ~BulkInsert() = default;

    using Fill = std::function<void(qsizetype row, RowValues& values)>;
    // The returning columns of one inserted row (nullopt for NULL), in no promised row order.
    using Returned = std::function<void(const std::optional<qint64>* columns)>;

    // Inserts count rows, each written by fill; the number the database took (a conflict that does
    // nothing takes none; an update: the rows it changed), or -1 with the reason in *error.
    virtual qint64 insert(qsizetype count, const Fill& fill, const Returned& returned, QString* error) = 0;
};

}  // namespace tuvrak
