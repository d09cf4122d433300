/*
 * Test byte source that hands out queued pieces, never more than one piece per read, so a test
 * decides exactly where reads split the stream. A live source is unfinished until close(). Both
 * deliver() and close() emit readyRead so a reader drains again. The call hook runs a test's
 * callback during a chosen read.
 */
#pragma once

#include "session/byte_source.h"

#include <QByteArray>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

namespace tuvrak {

// Hands over its pieces one read each; a live one waits for more until close().
class PieceSource : public ByteSource {
public:
    PieceSource(QString name, std::vector<QByteArray> pieces, bool live = false)
        : name_(std::move(name))
        , pieces_(pieces.begin(), pieces.end())
        , live_(live)
        , ended_(!live)
    {
    }

    void deliver(const QByteArray& piece)
    {
        pieces_.push_back(piece);
        emit readyRead();
    }
    void close()
    {
        ended_ = true;
        emit readyRead();
    }

    QString name() const override { return name_; }
    bool open() override
    {
        emit streamStarted(name_ + QStringLiteral(".kss"), live_);
        return true;
    }
    qint64 read(char* data, qint64 maxSize) override
    {
        if (pieces_.empty())
            return 0;
        QByteArray& piece = pieces_.front();
        // A read never crosses into the next piece: a large buffer still gets only the rest of the
        // front piece.
        const qint64 got = std::min<qint64>(maxSize, piece.size());
        std::copy_n(piece.constData(), got, data);
        piece.remove(0, got);
        if (piece.isEmpty())
            pieces_.pop_front();
        position_ += got;
        // Only reads that return bytes are counted, starting at 1, so callAtRead left at 0 never
        // triggers the call.
        if (++reads_ == callAtRead)
            call();
        return got;
    }
    bool atEnd() const override { return ended_ && pieces_.empty(); }
    QString errorString() const override { return {}; }
    qint64 position() const override { return position_; }

    int callAtRead = 0;
    std::function<void()> call;

private:
    QString name_;
    std::deque<QByteArray> pieces_;
    bool live_;
    bool ended_;
    qint64 position_ = 0;
    int reads_ = 0;
};

}  // namespace tuvrak
