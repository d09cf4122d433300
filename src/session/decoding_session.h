#pragma once

#include "session/byte_source.h"
#include "frames/frame_decoder.h"
#include "frames/frame_sinks.h"
#include "frames/status_panel_state.h"
#include "telemetry/record_table.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

namespace tuvrak {

struct LoadSummary {
    int records = 0;
    bool cancelled = false;
    QString stoppedAt;  // the source at which a cancel or stop ended the load
    QStringList failures;
};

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
    // Also hands every telemetry frame to sink (not owned), on this session's thread.
    void addSink(FrameSink* sink);
    // Stops after the current frame; the records stay; finished() says cancelled.
    void cancel();
    // Ends a live load now; the records of complete frames stay.
    void stop();
    bool isRunning() const { return running_; }
    // Decodes to the end without an event loop; a source that would wait ends the load as stop() does.
    void runToEnd();

    const RecordTable& table() const { return table_; }
    const StatusPanelState& panel() const { return panel_; }
    // logPath() of the source decoded last; a new load keeps the previous one until a source begins.
    QString currentLogPath() const { return currentLogPath_; }
    QStringList failures() const { return panel_.failures(); }

signals:
    void sourceStarted(const QString& logPath);
    // A few times a second while a source is decoded.
    void progress(const QString& logPath, qint64 position, qint64 size);
    // At most every 30 ms, and once more when a source ends; after a rewind with the emptied count.
    void recordsAdded(int recordCount);
    void sourceFinished(const QString& logPath);
    // From the sources, and the reasons of rewinds.
    void notice(const QString& text);
    void finished(const tuvrak::LoadSummary& summary);

private:
    void decodeSlice();
    // Decodes until the load ends, a source waits (true) or budgetMs (if >= 0) have passed.
    bool run(qint64 budgetMs);
    // Decodes one block of the current source or moves to the next; true when the source waits.
    bool step();
    void openNext();
    // The decoder starts afresh on the source's log; the sinks hear of it.
    void beginStream(ByteSource* source);
    void endStream();
    void fail(ByteSource* source, const QString& reason);
    void endSource();
    void finish(bool cancelled, const QString& stoppedAt);
    void reportRecords(bool now);
    void connectSource(ByteSource* source);
    void requestEnd(bool cancelled);
    void wake();
    ByteSource* current() const;

    RecordTable table_;
    StatusPanelState panel_;
    FrameDecoder decoder_{table_, panel_};
    std::vector<std::unique_ptr<ByteSource>> sources_;
    size_t next_ = 0;        // index of the source to open next
    bool inSource_ = false;  // sources_[next_ - 1] is being decoded
    QString currentLogPath_;
    FrameSinks sinks_;
    bool streamOpen_ = false;  // the sinks heard streamStarted and not yet streamEnded
    QByteArray block_;
    QTimer sliceTimer_;
    QElapsedTimer progressClock_;
    QElapsedTimer recordsClock_;
    int reportedRecords_ = 0;
    bool running_ = false;
    bool waiting_ = false;
    bool endRequested_ = false;
    bool cancelRequested_ = false;
};

}  // namespace tuvrak
