#pragma once

#include "frames/frame_decoder.h"
#include "frames/frame_sinks.h"
#include "frames/status_panel_state.h"
#include "session/byte_source.h"
#include "telemetry/record_table.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace tuvrak {

// A stream with bytes that were no Tuvrak-1 frame, and how many.
struct StreamStrayBytes {
    QString logPath;
    qint64 bytes = 0;
    bool operator==(const StreamStrayBytes&) const = default;
};

struct LoadSummary {
    int records = 0;
    bool cancelled = false;
    QString stoppedAt;  // the source at which a cancel or stop ended the load
    QStringList failures;
    QStringList withoutFrames;  // a noFramesFound() text for each log read to its end without a frame
    std::vector<StreamStrayBytes> strayBytes;  // each stream that had any, in order
};

// A log read to its end that held no frame of a known layout (a recording, a text file).
inline QString noFramesFound(const QString& path)
{
    return QStringLiteral("%1: no Tuvrak-1 frames found").arg(path);
}

// How many bytes of a stream were no Tuvrak-1 frame (see FrameDecoder::strayBytes).
inline QString strayBytesText(qint64 count)
{
    return count == 1 ? QStringLiteral("1 byte was no Tuvrak-1 frame")
                      : QStringLiteral("%1 bytes were no Tuvrak-1 frame").arg(count);
}
inline QString strayBytesFound(const QString& path, qint64 count)
{
    return QStringLiteral("%1: %2").arg(path, strayBytesText(count));
}

// One load: its ordered sources decoded into one record table and one status panel state. It
// decodes in slices of a few milliseconds from the event loop, or at once with runToEnd().
// A source that rewinds empties the table and the panel and is decoded again from its first byte;
// live sources are loaded on their own, so nothing of another source is lost that way.
class DecodingSession : public QObject {
    Q_OBJECT

public:
    explicit DecodingSession(QObject* parent = nullptr);

    // A new load: the table and the whole panel state are emptied; decoding begins on the event loop.
    void start(std::vector<std::unique_ptr<ByteSource>> sources);
    // The logs in sortedLogPaths() order, one FileSource each.
    void startLogs(const QStringList& paths);
    // What the slices' budget and the signals' intervals are measured on: milliseconds of a steady
    // clock, or a test's clock that only moves when the test moves it.
    void setClock(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }
    // Also hands every telemetry frame to sink (not owned), on this session's thread.
    void addSink(FrameSink* sink);
    // With true, records go to the sinks only: the table keeps just those of the block decoded
    // last, so an import of millions of frames takes no more memory than one of a few. The
    // counts in recordsAdded() and finished() are still of every record decoded.
    void setSinkOnly(bool sinkOnly) { sinkOnly_ = sinkOnly; }
    // Stops after the current frame; the records stay; finished() says cancelled.
    void cancel();
    // Ends a live load; the records stay. A live source first hands over what it has received (see
    // ByteSource::endInput()), which is decoded in slices before finished(); others end after the
    // current frame.
    void stop();
    bool isRunning() const { return running_; }
    // Decodes to the end without an event loop; a source that would wait ends the load as stop() does.
    void runToEnd();

    const RecordTable& table() const { return table_; }
    const StatusPanelState& panel() const { return panel_; }
    // The log of the stream decoded last; a new load keeps the previous one until a stream begins.
    QString currentLogPath() const { return currentLogPath_; }
    // "<source> could not be read: <reason>" for each source of this load that failed.
    QStringList failures() const { return failures_; }
    // The bytes of the stream decoded last that were no Tuvrak-1 frame, since it began.
    qint64 strayBytes() const { return decoder_.strayBytes(); }

signals:
    // A source's new stream begins (see ByteSource::streamStarted); the decoder starts afresh.
    void streamStarted(const QString& logPath, bool live);
    // A few times a second while a source is decoded.
    void progress(const QString& logPath, qint64 position, qint64 size);
    // At most every 30 ms, and once more when a source ends; after a rewind with the emptied count.
    void recordsAdded(int recordCount);
    // As recordsAdded(), when strayBytes() has changed.
    void strayBytesCounted(qint64 sinceStreamStart);
    // The source whose last stream had logPath has ended (read to its end, failed or stopped).
    void sourceFinished(const QString& logPath);
    // From the sources, the reasons of rewinds and noFramesFound().
    void notice(const QString& text);
    void finished(const tuvrak::LoadSummary& summary);

private:
    void decodeSlice();
    // Decodes until the load ends, a source waits (true) or budgetMs (if >= 0) have passed.
    bool run(qint64 budgetMs);
    // Decodes one block of the current source or moves to the next; true when the source waits.
    bool step();
    void openNext();
    // The decoder starts afresh on the stream's log; the sinks hear of it.
    void beginStream(const QString& logPath, bool live);
    void endStream();
    void fail(ByteSource* source, const QString& reason);
    // reachedEnd: the source ended by itself, not by a failure or a stop.
    void endSource(bool reachedEnd = false);
    void finish(bool cancelled, const QString& stoppedAt);
    void reportRecords(bool now);
    // The sinks hear of stray bytes counted since they last did.
    void tellStrayBytes();
    // Records decoded in this load, also those a sink-only session no longer keeps.
    int decodedRecords() const { return droppedRecords_ + table_.recordCount(); }
    // Decodes what the source hands over now; the count of bytes read, < 0 on a read error.
    qint64 decodeBlock(ByteSource* source);
    void connectSource(ByteSource* source);
    void requestEnd(bool cancelled);
    void wake();
    ByteSource* current() const;

    RecordTable table_;
    StatusPanelState panel_;
    FrameDecoder decoder_{table_, panel_};
    std::vector<std::unique_ptr<ByteSource>> sources_;
    size_t next_ = 0;  // index of the source to open next
    bool inSource_ = false;  // sources_[next_ - 1] is being decoded
    QString currentLogPath_;
    QStringList failures_;
    FrameSinks sinks_;
    bool streamOpen_ = false;  // the sinks heard streamStarted and not yet streamEnded
    QByteArray block_;
    QTimer sliceTimer_;
    std::function<qint64()> nowMs_;
    qint64 progressAtMs_ = 0;  // when progress() was last said
    qint64 recordsAtMs_ = 0;  // when recordsAdded() was last said
    int reportedRecords_ = 0;
    qint64 reportedStrayBytes_ = 0;  // by strayBytesCounted()
    qint64 toldStrayBytes_ = 0;  // to the sinks
    bool sinkOnly_ = false;
    int droppedRecords_ = 0;  // emptied out of a sink-only session's table
    int sourceStartRecords_ = 0;  // the table's record count when the current source began
    QStringList withoutFrames_;
    std::vector<StreamStrayBytes> strayBytes_;
    bool running_ = false;
    bool waiting_ = false;
    bool endRequested_ = false;
    bool cancelRequested_ = false;
    bool draining_ = false;  // stopped: the current source's received bytes are decoded, then the load ends
};

}  // namespace tuvrak
