#include "session/followed_log_source.h"

#include "session/live_texts.h"
#include "session/log_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace tuvrak {

namespace {
constexpr int CheckIntervalMs = 1000;
// The bytes of the file's start kept to tell an append from a rewrite of the same file.
constexpr qsizetype HeadBytes = 4096;
}  // namespace

FollowedLogSource::FollowedLogSource(const QString& path, QObject* parent)
    : ByteSource(parent)
    , path_(path)
{
    checkTimer_.setInterval(CheckIntervalMs);
    connect(&checkTimer_, &QTimer::timeout, this, &FollowedLogSource::check);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &FollowedLogSource::check);
}

FollowedLogSource::FileState FollowedLogSource::stateOf(const QString& path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino),
            static_cast<qint64>(info.st_size)};
}

bool FollowedLogSource::open()
{
    emit streamStarted(path_, true);
    // A log that does not exist yet (a modem about to start) is waited for as a deleted one is.
    if (!stateOf(path_).exists)
        showOnce(livetexts::followedLogAwaited(path_));
    else if (!openFile())
        return false;
    else if (watcherEnabled_)
        watcher_.addPath(path_);
    checkTimer_.start();
    return true;
}

bool FollowedLogSource::openFile()
{
    file_.close();
    file_.setFileName(path_);
    // Unbuffered: a read at the end must look at the file again, not at a buffer's end.
    error_ = openLogFile(file_, QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (!error_.isEmpty())
        return false;
    opened_ = stateOf(path_);
    size_ = opened_.size;
    position_ = 0;
    head_.clear();
    return true;
}

qint64 FollowedLogSource::read(char* data, qint64 maxSize)
{
    if (!file_.isOpen())
        return 0;
    const qint64 n = file_.read(data, maxSize);
    if (n <= 0)
        return 0;
    if (position_ < HeadBytes)
        head_.append(data, std::min(n, HeadBytes - position_));
    position_ += n;
    size_ = std::max(size_, position_);
    return n;
}

void FollowedLogSource::check()
{
    const FileState now = stateOf(path_);
    if (!now.exists) {
        showOnce(opened_.exists ? livetexts::followedLogDeleted(path_) : livetexts::followedLogAwaited(path_));
        return;
    }
    // A watch ends with the file it watched (deleted, or replaced by a rename).
    if (watcherEnabled_ && watcher_.files().isEmpty())
        watcher_.addPath(path_);
    if (!opened_.exists)
        appear();
    else if (now.device != opened_.device || now.inode != opened_.inode || !file_.isOpen())
        rewind(livetexts::followedLogReplaced(path_));
    else if (now.size < position_)
        rewind(livetexts::followedLogShrunk(path_));
    // Truncated and written again between two checks, the file can be as long as before or longer.
    else if (!startIsUnchanged())
        rewind(livetexts::followedLogRewritten(path_));
    else if (now.size > position_) {
        size_ = now.size;
        emit readyRead();
    }
}

bool FollowedLogSource::startIsUnchanged() const
{
    QByteArray start(head_.size(), Qt::Uninitialized);
    // pread leaves the reading position where the session's reads left it.
    const ssize_t got = ::pread(file_.handle(), start.data(), static_cast<size_t>(start.size()), 0);
    return got == start.size() && start == head_;
}

void FollowedLogSource::appear()
{
    if (!openFile()) {
        showOnce(livetexts::followedLogUnreadable(path_, error_));
        return;
    }
    shownNotice_.clear();
    emit readyRead();
}

void FollowedLogSource::rewind(const QString& reason)
{
    if (!openFile()) {
        showOnce(livetexts::followedLogUnreadable(path_, error_));
        return;
    }
    shownNotice_.clear();
    emit rewound(reason);
    emit streamStarted(path_, true);
    emit readyRead();
}

void FollowedLogSource::showOnce(const QString& text)
{
    // The check runs every second: a state that lasts is named once.
    if (text == shownNotice_)
        return;
    shownNotice_ = text;
    emit notice(text);
}

}  // namespace tuvrak
