/*
 * Reads a KISS log in 64 KiB blocks and feeds each one to a single KissAssembler, which carries
 * partial frames across block borders. Each completed frame goes to the handler, after which the
 * between-frames step may stop the read. The outcome records the bytes consumed, an early stop,
 * and any open or read error.
 */
#include "decoding/kiss_reader.h"

#include "decoding/kiss_assembler.h"

#include <QFile>
#include <QFileInfo>

namespace tuvrak {

namespace {
constexpr qint64 BlockSize = 64 * 1024;
}

ReadOutcome readLogFile(const QString& path, const FrameHandler& handleFrame,
                        const BetweenFramesStep& betweenFrames)
{
    ReadOutcome outcome;
    // A folder gets its own error text before any open is tried.
    if (QFileInfo(path).isDir()) {
        outcome.ok = false;
        outcome.error = QStringLiteral("is a folder");
        return outcome;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome.ok = false;
        outcome.error = file.errorString();
        return outcome;
    }
    const qint64 fileSize = file.size();
    KissAssembler assembler;
    QByteArray block(BlockSize, Qt::Uninitialized);
    while (!outcome.stopped) {
        const qint64 got = file.read(block.data(), BlockSize);
        if (got < 0) {
            outcome.ok = false;
            outcome.error = file.errorString();
            break;
        }
        if (got == 0)
            break;
        QByteArrayView rest(block.constData(), got);
        while (!rest.isEmpty() && !outcome.stopped) {
            // feed returns early when a frame's step asks to stop, so used can be short of rest,
            // and bytesRead then ends at that frame's closing FEND.
            const qsizetype used = assembler.feed(rest, [&](const KissFrame& frame) {
                handleFrame(frame);
                // bytesRead here still excludes the bytes of this feed call.
                outcome.stopped = !betweenFrames(outcome.bytesRead, fileSize);
                return !outcome.stopped;
            });
            outcome.bytesRead += used;
            rest = rest.sliced(used);
        }
        if (!outcome.stopped)
            outcome.stopped = !betweenFrames(outcome.bytesRead, fileSize);
    }
    return outcome;
}

}  // namespace tuvrak
