#pragma once

#include "session/byte_source.h"

#include <QFile>

namespace tuvrak {

// A log file read once from its first byte to its end; it never waits. Its one stream begins
// when it is opened, also when it then cannot be read: the load names that log.
class FileSource : public ByteSource {
    Q_OBJECT

public:
    explicit FileSource(const QString& path, QObject* parent = nullptr);

    QString name() const override { return file_.fileName(); }
    bool open() override;
    qint64 read(char* data, qint64 maxSize) override;
    bool atEnd() const override { return atEnd_; }
    QString errorString() const override { return error_; }
    qint64 position() const override { return position_; }
    qint64 size() const override { return size_; }

private:
    QFile file_;
    QString error_;
    qint64 position_ = 0;
    qint64 size_ = -1;
    bool atEnd_ = false;
};

}  // namespace tuvrak
