#include "session/session_log.h"

#include "telemetry/write_all.h"

#include <QDir>
#include <QFileInfo>

namespace tuvrak {

namespace {
// Beyond this many files of one second something else is wrong; the last error is reported.
constexpr int MaxSameSecondFiles = 1000;
}  // namespace

QString sessionLogFileName(const QDateTime& time, int n)
{
    const QString stamp = time.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = n > 1 ? QStringLiteral("-%1").arg(n) : QString();
    return QStringLiteral("tuvrak-%1%2.kss").arg(stamp, suffix);
}

bool SessionLog::openNew(const QString& folder, const QDateTime& time)
{
    file_.close();
    path_ = QDir::cleanPath(folder);
    if (!QDir().mkpath(path_))
        return fail(QStringLiteral("the folder could not be created"));
    const QDir dir(path_);
    for (int n = 1; n <= MaxSameSecondFiles; ++n) {
        path_ = dir.filePath(sessionLogFileName(time, n));
        file_.setFileName(path_);
        // NewOnly: a log of another program instance started in the same second is never joined.
        if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        if (!QFile::exists(path_))
            break;
    }
    return fail(file_.errorString());
}

bool SessionLog::openAppending(const QString& path)
{
    file_.close();
    path_ = path;
    file_.setFileName(path_);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return fail(file_.errorString());
    return true;
}

bool SessionLog::append(QByteArrayView bytes)
{
    if (!file_.isOpen())
        return false;
    // A full disk first cuts a write short without a reason; the write of the rest then fails with it.
    if (!writeAll(file_, bytes))
        return fail(file_.errorString());
    return true;
}

QString sessionLogFileProblem(const QString& path, bool appending)
{
    if (QFileInfo(path).isDir())
        return QStringLiteral("is a folder");
    QFile file(path);
    const bool existed = file.exists();
    if (!file.open(QIODevice::WriteOnly | (appending ? QIODevice::Append : QIODevice::NewOnly)))
        return file.errorString();
    // Made only to try: the log itself is made when a connection opens it.
    if (!existed)
        file.remove();
    return {};
}

bool SessionLog::fail(const QString& error)
{
    error_ = error;
    file_.close();
    return false;
}

}  // namespace tuvrak
