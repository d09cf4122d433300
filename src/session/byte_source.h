#pragma once

#include <QObject>
#include <QString>

namespace tuvrak {

// Something that hands bytes to a decoding session: a log file, a log that keeps growing, a KISS
// TCP connection. The session pulls with read() once the source is open and whenever it emits
// readyRead(); a source never decodes anything itself. A source says where each of its byte
// streams begins (streamStarted) and where one breaks off (interrupted); the session reads what
// read() still returns before it acts on a break, so a source needs no queue of its own for them.
class ByteSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The path or host:port that status texts name.
    virtual QString name() const = 0;
    // Starts the source; false (with errorString()) when it cannot be opened at all.
    virtual bool open() = 0;
    // Copies up to maxSize of the bytes waiting now into data; 0 when none are waiting.
    virtual qint64 read(char* data, qint64 maxSize) = 0;
    // True once no byte will ever come again (a log read to its end; a live source that was closed).
    virtual bool atEnd() const = 0;
    // The reason of the last failure.
    virtual QString errorString() const = 0;
    // Bytes handed over so far and the expected total, for progress; total < 0 when unknown.
    virtual qint64 position() const = 0;
    virtual qint64 size() const { return -1; }
    // Asked when the load is stopped: a live source takes no new bytes, keeps those it has
    // received readable and then reaches atEnd(), and says true, so that every received (and
    // saved) byte is decoded. False (a log) leaves the source to be dropped where it is.
    virtual bool endInput() { return false; }

signals:
    // The bytes read from now on begin a new stream, as a log's first byte does: a log about to be
    // read, a connection just made, a followed log read again. logPath is the log file that holds
    // them (empty when none does); live sources wait for more bytes instead of ending.
    void streamStarted(const QString& logPath, bool live);
    // More bytes can be read, or atEnd() has become true.
    void readyRead();
    // The byte stream broke off (a lost connection, a log cut short) after the bytes read() still
    // returns: a frame in progress then is discarded, exactly as one cut off by the end of a log.
    void interrupted(const QString& reason);
    // The source starts again at its first byte (a followed log that shrank or was replaced):
    // what was decoded from it is decoded again. A streamStarted() follows.
    void rewound(const QString& reason);
    // A text for the status line (connection state, retries, a write failure of the session log).
    void notice(const QString& text);
    // The source failed for good, with the reason; atEnd() is true.
    void failed(const QString& reason);
};

}  // namespace tuvrak
