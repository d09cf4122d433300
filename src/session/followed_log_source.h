#pragma once

#include "session/byte_source.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QTimer>

namespace tuvrak {

// A log that another program keeps appending to: read to its end, then whatever is appended, until
// the session stops. A frame left open at the end of the file waits for the rest (the source never
// ends by itself). Appends are noticed by a file system watcher and, since watchers miss them on
// some file systems, by a check every second. A file that shrinks, is replaced or no longer begins
// with the bytes read from it (rewritten in place) is read again from the start (rewound()); a
// deleted file is waited for: when it comes back it counts as replaced. A file that does not exist
// yet is waited for too.
class FollowedLogSource : public ByteSource {
    Q_OBJECT

public:
    explicit FollowedLogSource(const QString& path, QObject* parent = nullptr);

    // The periodic check alone, without the watcher (for measuring the slower path).
    void setWatcherEnabled(bool on) { watcherEnabled_ = on; }
    void setCheckIntervalMs(int ms) { checkTimer_.setInterval(ms); }
    // Looks at the file as the watcher and the periodic check do; a test calls it where a check
    // must have run, instead of waiting for one.
    void check();

    QString name() const override { return path_; }
    bool open() override;
    qint64 read(char* data, qint64 maxSize) override;
    bool atEnd() const override { return false; }
    QString errorString() const override { return error_; }
    qint64 position() const override { return position_; }
    qint64 size() const override { return size_; }

private:
    // The file's identity and size as the file system has them now.
    struct FileState {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
    };
    static FileState stateOf(const QString& path);

    bool openFile();
    // True while the file still begins with the bytes read from its start.
    bool startIsUnchanged() const;
    // The log that did not exist when following began has come: read from its start.
    void appear();
    void rewind(const QString& reason);
    void showOnce(const QString& text);

    const QString path_;
    QFile file_;
    QFileSystemWatcher watcher_;
    QTimer checkTimer_;
    bool watcherEnabled_ = true;
    FileState opened_;  // exists is false until the file has been opened once
    QByteArray head_;  // the first bytes read, up to a few KiB
    QString shownNotice_;
    QString error_;
    qint64 position_ = 0;
    qint64 size_ = -1;
};

}  // namespace tuvrak
