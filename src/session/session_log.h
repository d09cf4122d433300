#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QString>

namespace tuvrak {

// "tuvrak-<UTC yyyyMMdd-HHmmss>.kss"; from the second file of the same second on, "-<n>" before ".kss".
QString sessionLogFileName(const QDateTime& time, int n = 1);

// Why path cannot take a session log (created new, or appended to), else an empty text; the file is
// left as it was. Lets a program refuse a path before it connects rather than after a whole pass.
QString sessionLogFileProblem(const QString& path, bool appending);

// The log that received bytes go to before they are decoded, so replaying it gives the same records.
// Writes are unbuffered: every byte is with the operating system as soon as append() returns.
class SessionLog {
public:
    // Creates a new log named after time (UTC) in folder, the folder too when needed; an existing
    // file is never reused.
    bool openNew(const QString& folder, const QDateTime& time);
    // Appends to path, created when missing.
    bool openAppending(const QString& path);
    bool isOpen() const { return file_.isOpen(); }
    // The log's path, also after a failure to open it (then the path that was tried).
    QString path() const { return path_; }
    // False when the bytes could not all be written; what was written stays.
    bool append(QByteArrayView bytes);
    QString errorString() const { return error_; }
    void close() { file_.close(); }

private:
    bool fail(const QString& error);

    QFile file_;
    QString path_;
    QString error_;
};

}  // namespace tuvrak
