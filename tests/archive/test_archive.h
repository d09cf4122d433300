#pragma once

#include "archive/archive_import.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh archive for one test: a SQLite file in a temporary folder, or, when TUVRAK_TEST_POSTGRES
// names a server (a postgresql:// URL without a database, of a throwaway cluster the test run
// started), a new database on it that is dropped afterwards.
class TestArchive {
public:
    TestArchive();
    ~TestArchive();
    static bool onPostgres();
    // Writes bytes to the log `name` in dir and imports it as heard by station.
    tuvrak::ImportReport importLog(const QString& station, const QString& name, const QByteArray& bytes);

    QString location;
    QTemporaryDir dir;  // also for the logs of the test

private:
    QString database_;
};

// Runs sql on the server's maintenance database; the error text, empty when it worked.
QString runOnPostgresServer(const QString& sql);
