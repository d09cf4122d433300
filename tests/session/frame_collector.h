#pragma once

#include "frames/kiss_assembler.h"
#include "log_builder.h"
#include "session/byte_source.h"

#include <QFile>
#include <QStringList>

namespace tuvrak {

inline QByteArray numberedFrame(int n)
{
    QByteArray content = logbuilder::telemetryContent(27);
    logbuilder::putUInt16(content, 24, quint16(n));
    return logbuilder::kissFrame(content);
}

// Reads a source to its end as a session would and keeps the frames' contents.
class FrameCollector : public QObject {
public:
    explicit FrameCollector(ByteSource& source)
        : source_(source)
    {
        connect(&source, &ByteSource::readyRead, this, &FrameCollector::drain);
        // As the session does: the bytes still waiting belong before a break.
        connect(&source, &ByteSource::interrupted, this, [this] {
            drain();
            assembler_ = KissAssembler();
            ++interruptions;
        });
        connect(&source, &ByteSource::streamStarted, this, [this](const QString& logPath, bool) {
            assembler_ = KissAssembler();
            streams.append(logPath);
        });
        connect(&source, &ByteSource::notice, this, [this](const QString& text) { notices.append(text); });
    }

    void drain()
    {
        char buffer[1000];
        for (qint64 n; (n = source_.read(buffer, sizeof buffer)) > 0;) {
            assembler_.feed(QByteArrayView(buffer, n), [this](const KissFrame& frame) {
                // The stamps a session log source adds are not frames that were sent.
                if (frame.at(1) != StampCommand || frame.frameLength != 10)
                    frames.append(frame.bytes(1, frame.storedContentLength()).toByteArray());
                return true;
            });
        }
    }

    QList<QByteArray> frames;
    QStringList notices;
    QStringList streams;  // the log path of each stream begun
    int interruptions = 0;

private:
    ByteSource& source_;
    KissAssembler assembler_;
};

inline QByteArray contentOf(const QByteArray& kissBytes)
{
    QByteArray content;
    KissAssembler assembler;
    assembler.feed(kissBytes, [&](const KissFrame& frame) {
        content = frame.bytes(1, frame.storedContentLength()).toByteArray();
        return false;
    });
    return content;
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

}  // namespace tuvrak
