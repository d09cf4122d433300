/*
 * Supplies the archive tests' fixtures: a throwaway archive that is either a SQLite file in a
 * temporary folder or, when TUVRAK_TEST_POSTGRES is set, a newly created PostgreSQL database that
 * the destructor drops. Raw SQL runs through short-lived named Qt SQL connections, each added,
 * used and removed within one call. Other helpers stop and start the test's PostgreSQL cluster,
 * mount a size-limited tmpfs, build a night of clock frames, and write a log to disk before
 * importing it.
 */
#include "test_archive.h"

#include "archive_frames.h"

#include "log_builder.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace {
QString serverUrl()
{
    // An unset or empty variable selects SQLite; otherwise runStatements reads the host, port and
    // user from the URL it holds.
    return qEnvironmentVariable("TUVRAK_TEST_POSTGRES");
}
}  // namespace

bool TestArchive::onPostgres()
{
    return !serverUrl().isEmpty();
}

namespace {
// Runs each statement on a connection of its own, past the archive's checks.
QString runStatements(const QString& driver, const QString& database, const QStringList& statements)
{
    QString error;
    {
        // The handle and the query live in this inner scope so that both are destroyed before
        // removeDatabase releases the connection name.
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, QStringLiteral("test-raw"));
        if (driver == QLatin1String("QPSQL")) {
            const QUrl url(serverUrl());
            db.setHostName(url.host());
            db.setPort(url.port(5432));
            db.setUserName(url.userName());
        }
        db.setDatabaseName(database);
        QSqlQuery query(db);
        if (!db.open())
            error = db.lastError().text();
        for (const QString& sql : statements) {
            // Once one statement fails, the later ones are skipped, so the returned text names
            // only the first failing statement.
            if (error.isEmpty() && !query.exec(sql))
                error = query.lastError().text() + QStringLiteral(" in ") + sql;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-raw"));
    return error;
}
}  // namespace

QStringList rowsAsText(QSqlQuery& query)
{
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int c = 0; c < query.record().count(); ++c)
            values << (query.isNull(c) ? QStringLiteral("NULL") : query.value(c).toString());
        rows << values.join(QLatin1Char(' '));
    }
    return rows;
}

QString runOnPostgresServer(const QString& sql)
{
    return runStatements(QStringLiteral("QPSQL"), QStringLiteral("postgres"), {sql});
}

QString TestArchive::runRaw(const QStringList& statements) const
{
    return onPostgres() ? runStatements(QStringLiteral("QPSQL"), database_, statements)
                        : runStatements(QStringLiteral("QSQLITE"), location, statements);
}

TestArchive::TestArchive()
{
    // Shared by every TestArchive in the process, so each database created here gets its own
    // number; the process id in the name keeps databases from parallel test processes apart.
    static QAtomicInteger<int> next;
    if (!onPostgres()) {
        location = dir.filePath(QStringLiteral("archive.sqlite"));
        return;
    }
    database_ = QStringLiteral("tuvrak_%1_%2").arg(QCoreApplication::applicationPid()).arg(next.fetchAndAddRelaxed(1));
    runOnPostgresServer(QStringLiteral("CREATE DATABASE %1").arg(database_));
    // The archive location is the server URL with the new database name appended as its path.
    location = serverUrl() + QLatin1Char('/') + database_;
}

TestArchive::~TestArchive()
{
    if (!database_.isEmpty())
        runOnPostgresServer(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database_));
}

bool runOnSqliteFile(const QString& path, const QString& sql)
{
    bool ran = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-file"));
        db.setDatabaseName(path);
        ran = db.open() && QSqlQuery(db).exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-file"));
    return ran;
}

int pgCluster(const char* action)
{
    QStringList arguments{QStringLiteral("--mode=immediate"), qEnvironmentVariable("PGVERSION"),
                          QStringLiteral("regress"), QLatin1String(action)};
    // Only stopping keeps --mode=immediate; for start it is removed, which leaves the version, the
    // cluster regress and the action.
    if (QLatin1String(action) == QLatin1String("start"))
        arguments.removeFirst();
    return QProcess::execute(QStringLiteral("pg_ctlcluster"), arguments);
}

SmallFileSystem::SmallFileSystem(const QString& path, const char* size)
    : path_(path)
{
    // mounted_ is true only when mount exits with 0, and the destructor unmounts only in that
    // case.
    mounted_ = QProcess::execute(QStringLiteral("mount"),
                                 {"-t", "tmpfs", "-o", QStringLiteral("size=%1").arg(size), "tmpfs", path})
        == 0;
}

SmallFileSystem::~SmallFileSystem()
{
    if (mounted_)
        QProcess::execute(QStringLiteral("umount"), {path_});
}

bool SmallFileSystem::remountReadOnly()
{
    return QProcess::execute(QStringLiteral("mount"), {"-o", "remount,ro", path_}) == 0;
}

QByteArray nightOfClockFrames(int frames, qint64 stampShiftMs)
{
    QByteArray log;
    for (int i = 0; i < frames; ++i)
        log += logbuilder::textStampFrame(T0 + i * 10000LL + stampShiftMs)
            + clockFrame(quint32(1439976000 + i * 10), quint16(i));
    return log;
}

tuvrak::ImportReport TestArchive::importLog(const QString& station, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A failed open or a short write becomes a failure in the returned report, and nothing is
    // imported.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        tuvrak::ImportReport report;
        report.failures << path + QStringLiteral(" could not be written");
        return report;
    }
    file.close();
    // Passes split where ten minutes lie between two frames.
    return tuvrak::importLogs(location, station, 10 * 60 * 1000, {path});
}
