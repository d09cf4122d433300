#pragma once

#include "archive/archive_import.h"

#include <QByteArray>
#include <QSqlQuery>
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
    // Writes bytes to the log `name` in dir and imports it as heard by station.
    tuvrak::ImportReport importLog(const QString& station, const QString& name, const QByteArray& bytes);

    QString location;
    QTemporaryDir dir;  // also for the logs of the test

private:
    QString database_;
};

// Every row the query has yet to give, its values (NULL for none) joined by spaces.
QStringList rowsAsText(QSqlQuery& query);

// Runs sql on the server's maintenance database; the error text, empty when it worked.
QString runOnPostgresServer(const QString& sql);

// Runs sql on a SQLite file through a connection of its own, as another program would.
bool runOnSqliteFile(const QString& path, const QString& sql);

// Stops the test's server as a crash would ("stop"), or starts it again ("start").
int pgCluster(const char* action);

// A small file system of its own: full or read-only at will (the tests run as root).
class SmallFileSystem {
public:
    SmallFileSystem(const QString& path, const char* size);
    ~SmallFileSystem();
    bool remountReadOnly();
    bool mounted_ = false;

private:
    QString path_;
};

inline constexpr qint64 T0 = 1439976000000;  // 2015-08-19 09:20:00 UTC

// Frames with the clock 10 s apart from T0 (their stamps shifted by stampShiftMs), as a station
// hears a long night.
QByteArray nightOfClockFrames(int frames, qint64 stampShiftMs);
