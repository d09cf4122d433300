#include "test_archive.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFile>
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

QString runOnPostgresServer(const QString& sql)
{
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("test-server"));
        const QUrl url(serverUrl());
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        db.setDatabaseName(QStringLiteral("postgres"));
        QSqlQuery query(db);
        if (!db.open())
            error = db.lastError().text();
        else if (!query.exec(sql))
            error = query.lastError().text();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-server"));
    return error;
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

tuvrak::ImportReport TestArchive::importLog(const QString& station, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        tuvrak::ImportReport report;
        report.failures << path + QStringLiteral(" could not be written");
        return report;
    }
    file.close();
    // Passes split where ten minutes lie between two frames.
    return tuvrak::importLogs(location, station, 10 * 60 * 1000, {path});
}
