#include "test_archive.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {
QString serverUrl()
{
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
            if (error.isEmpty() && !query.exec(sql))
                error = query.lastError().text() + QStringLiteral(" in ") + sql;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-raw"));
    return error;
}
}  // namespace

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
    static QAtomicInteger<int> next;
    if (!onPostgres()) {
        location = dir.filePath(QStringLiteral("archive.sqlite"));
        return;
    }
    database_ = QStringLiteral("tuvrak_%1_%2").arg(QCoreApplication::applicationPid()).arg(next.fetchAndAddRelaxed(1));
    runOnPostgresServer(QStringLiteral("CREATE DATABASE %1").arg(database_));
    location = serverUrl() + QLatin1Char('/') + database_;
}

TestArchive::~TestArchive()
{
    if (!database_.isEmpty())
        runOnPostgresServer(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database_));
}

int pgCluster(const char* action)
{
    QStringList arguments{QStringLiteral("--mode=immediate"), qEnvironmentVariable("PGVERSION"), QStringLiteral("regress"),
                          QLatin1String(action)};
    if (QLatin1String(action) == QLatin1String("start"))
        arguments.removeFirst();
    return QProcess::execute(QStringLiteral("pg_ctlcluster"), arguments);
}
