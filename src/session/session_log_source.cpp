#include "session/session_log_source.h"

#include "session/live_texts.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <utility>

namespace tuvrak {

SessionLogSource::SessionLogSource(std::unique_ptr<ByteSource> inner, SessionLogPlace place, QObject* parent)
    : ByteSource(parent)
    , inner_(std::move(inner))
    , place_(std::move(place))
    , clock_(&QDateTime::currentMSecsSinceEpoch)
{
    ByteSource* in = inner_.get();
    connect(in, &ByteSource::streamStarted, this, [this](const QString&, bool live) { startLog(live); });
    connect(in, &ByteSource::readyRead, this, &ByteSource::readyRead);
    connect(in, &ByteSource::interrupted, this, &ByteSource::interrupted);
    connect(in, &ByteSource::rewound, this, &ByteSource::rewound);
    connect(in, &ByteSource::notice, this, &ByteSource::notice);
    connect(in, &ByteSource::failed, this, &ByteSource::failed);
}

SessionLogSource::~SessionLogSource()
{
    // Quietly: whoever listened is going away too.
    blockSignals(true);
    char block[16 * 1024];
    while (read(block, sizeof block) > 0) { }
}

// The log of the stream before stays open until now: bytes read after its break still belong to it.
void SessionLogSource::startLog(bool live)
{
    stamps_.reset();
    const bool opened = place_.file.isEmpty() ? log_.openNew(place_.folder, QDateTime::currentDateTimeUtc())
                                              : log_.openAppending(place_.file);
    if (!opened)
        fail();
    else if (std::exchange(failing_, false))
        emit savingFailed(QString());
    emit streamStarted(opened ? log_.path() : QString(), live);
}

qint64 SessionLogSource::read(char* data, qint64 maxSize)
{
    if (stamped_.isEmpty()) {
        const qint64 got = inner_->read(data, maxSize);
        if (got <= 0)
            return got;
        stamps_.add(QByteArrayView(data, got), clock_(), stamped_);
        save(stamped_.constData(), stamped_.size());
    }
    // Stamps make the bytes longer than the read asked for: the rest waits for the next read.
    const qint64 n = std::min<qint64>(maxSize, stamped_.size() - handedOn_);
    std::memcpy(data, stamped_.constData() + handedOn_, static_cast<size_t>(n));
    handedOn_ += n;
    if (handedOn_ == stamped_.size()) {
        stamped_.resize(0);  // keeps its room for the next read
        handedOn_ = 0;
    }
    return n;
}

void SessionLogSource::save(const char* data, qint64 size)
{
    if (log_.isOpen() && !log_.append(QByteArrayView(data, size)))
        fail();
}

void SessionLogSource::fail()
{
    failing_ = true;
    emit notice(livetexts::sessionLogFailed(log_.path(), log_.errorString()));
    emit savingFailed(log_.errorString());
}

}  // namespace tuvrak
