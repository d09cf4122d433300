#include "session/session_log_source.h"

#include "session/live_texts.h"

#include <QDateTime>

#include <utility>

namespace tuvrak {

SessionLogSource::SessionLogSource(std::unique_ptr<ByteSource> inner, SessionLogPlace place, QObject* parent)
    : ByteSource(parent)
    , inner_(std::move(inner))
    , place_(std::move(place))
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
    for (qint64 got; (got = inner_->read(block, sizeof block)) > 0;)
        save(block, got);
}

// The log of the stream before stays open until now: bytes read after its break still belong to it.
void SessionLogSource::startLog(bool live)
{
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
    const qint64 got = inner_->read(data, maxSize);
    if (got > 0)
        save(data, got);
    return got;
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
