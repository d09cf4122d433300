#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh archive for one test: a SQLite file in a temporary folder, or, when TUVRAK_TEST_POSTGRES
// names a server (a postgresql:// URL without a database, of a throwaway cluster the test run
// started), a new database on it that is dropped afterwards.
class TestArchive {
public:
    TestArchive();
    ~TestArchive();
    static bool onPostgres();
    // Runs the statements on the archive's database itself, past the archive's checks; the error.
    QString runRaw(const QStringList& statements) const;

    QString location;
    QTemporaryDir dir;  // also for the logs of the test

private:
    QString database_;
};

// Runs sql on the server's maintenance database; the error text, empty when it worked.
QString runOnPostgresServer(const QString& sql);

// Stops the test's PostgreSQL server as a crash would ("stop"), or starts it again ("start"); the
// exit code of pg_ctlcluster.
int pgCluster(const char* action);
