#pragma once

#include <QObject>
#include <QString>

namespace tuvrak {

// Something that hands bytes to a decoding session: a log file, a log that keeps growing, a KISS
// TCP connection. The session pulls with read() once the source is open and whenever it emits
// readyRead(); a source never decodes anything itself.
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
    // The log file that holds the bytes (the log itself, or a live source's session log).
    virtual QString logPath() const = 0;
    // True for what this station receives now (a connection, a followed log), false for a finished log.
    virtual bool isLive() const { return false; }

signals:
    // More bytes can be read, or atEnd() has become true.
    void readyRead();
    // The byte stream broke off (a lost connection, a log cut short): a frame in progress is
    // discarded, exactly as one cut off by the end of a log.
    void interrupted(const QString& reason);
    // The source starts again at its first byte (a followed log that shrank or was replaced):
    // what was decoded from it is decoded again.
    void rewound(const QString& reason);
    // A text for the status line (connection state, retries, a write failure of the session log).
    void notice(const QString& text);
    // The source failed for good, with the reason; atEnd() is true.
    void failed(const QString& reason);
};

}  // namespace tuvrak
