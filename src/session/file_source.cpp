/*
 * Reads a log file once from start to end, tracking position and size; a failed read closes the
 * file and reports its reason through failed().
 */
#include "session/file_source.h"

#include "session/log_file.h"

namespace tuvrak {

FileSource::FileSource(const QString& path, QObject* parent)
    : ByteSource(parent)
    , file_(path)
{
}

bool FileSource::open()
{
    // Emitted before the open, so a log that cannot be opened still starts its stream and is
    // named.
    emit streamStarted(file_.fileName(), false);
    error_ = openLogFile(file_);
    if (!error_.isEmpty()) {
        atEnd_ = true;
        return false;
    }
    size_ = file_.size();
    return true;
}

qint64 FileSource::read(char* data, qint64 maxSize)
{
    if (atEnd_)
        return 0;
    const qint64 got = file_.read(data, maxSize);
    if (got <= 0) {
        atEnd_ = true;
        if (got < 0)
            error_ = file_.errorString();
        file_.close();
        if (got < 0)
            emit failed(error_);
        return 0;
    }
    position_ += got;
    return got;
}

}  // namespace tuvrak
