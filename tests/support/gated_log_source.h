#pragma once

#include "session/byte_source.h"
#include "session/source_factory.h"

#include <QByteArray>

#include <algorithm>
#include <memory>

namespace tuvrak {

// A log whose bytes the test releases: until then it waits, as a log still being decoded would,
// and it ends once every byte is released and read.
class GatedLogSource : public ByteSource {
public:
    GatedLogSource(QString path, QByteArray bytes)
        : path_(std::move(path))
        , bytes_(std::move(bytes))
    {
    }

    // Hands out the next count bytes (what is left, if fewer).
    void release(qint64 count)
    {
        released_ = std::min<qint64>(bytes_.size(), released_ + count);
        emit readyRead();
    }

    QString name() const override { return path_; }
    bool open() override
    {
        emit streamStarted(path_, false);
        return true;
    }
    qint64 read(char* data, qint64 maxSize) override
    {
        const qint64 got = std::min(maxSize, released_ - position_);
        std::copy_n(bytes_.constData() + position_, got, data);
        position_ += got;
        return got;
    }
    bool atEnd() const override { return position_ == bytes_.size(); }
    QString errorString() const override { return {}; }
    qint64 position() const override { return position_; }
    qint64 size() const override { return bytes_.size(); }

private:
    QString path_;
    QByteArray bytes_;
    qint64 released_ = 0;
    qint64 position_ = 0;
};

// The sources of a program, except that the log at gatedPath is a GatedLogSource of gatedBytes;
// the sources it made last stay reachable, so a test can release bytes or see how far one has read.
class GatingSources : public SourceFactory {
public:
    explicit GatingSources(QString gatedPath = {}, QByteArray gatedBytes = {})
        : gatedPath_(std::move(gatedPath))
        , gatedBytes_(std::move(gatedBytes))
    {
    }

    std::unique_ptr<ByteSource> log(const QString& path) override
    {
        if (path != gatedPath_)
            return SourceFactory::log(path);
        auto source = std::make_unique<GatedLogSource>(path, gatedBytes_);
        gated = source.get();
        return source;
    }
    std::unique_ptr<ByteSource> followedLog(const QString& path) override
    {
        auto source = SourceFactory::followedLog(path);
        followed = source.get();
        return source;
    }

    GatedLogSource* gated = nullptr;
    ByteSource* followed = nullptr;

private:
    QString gatedPath_;
    QByteArray gatedBytes_;
};

}  // namespace tuvrak
