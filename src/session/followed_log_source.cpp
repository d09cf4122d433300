#include "session/followed_log_source.h"

#include "session/live_texts.h"
#include "session/log_file.h"

#include <sys/stat.h>

#include <algorithm>

namespace tuvrak {

namespace {
constexpr int CheckIntervalMs = 1000;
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
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino),
            static_cast<qint64>(info.st_size)};
}

bool FollowedLogSource::open()
{
    emit streamStarted(path_, true);
    if (!openFile())
        return false;
    if (watcherEnabled_)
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
    return true;
}

qint64 FollowedLogSource::read(char* data, qint64 maxSize)
{
    if (!file_.isOpen())
        return 0;
    const qint64 n = file_.read(data, maxSize);
    if (n <= 0)
        return 0;
    position_ += n;
    size_ = std::max(size_, position_);
    return n;
}

void FollowedLogSource::check()
{
    const FileState now = stateOf(path_);
    if (!now.exists) {
        showOnce(livetexts::followedLogDeleted(path_));
        return;
    }
    // A watch ends with the file it watched (deleted, or replaced by a rename).
    if (watcherEnabled_ && watcher_.files().isEmpty())
        watcher_.addPath(path_);
    if (now.device != opened_.device || now.inode != opened_.inode || !file_.isOpen())
        rewind(livetexts::followedLogReplaced(path_));
    else if (now.size < position_)
        rewind(livetexts::followedLogShrunk(path_));
    else if (now.size > position_) {
        size_ = now.size;
        emit readyRead();
    }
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
