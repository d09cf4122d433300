#include "session/decoding_session.h"

#include "session/file_source.h"
#include "session/log_selection.h"

namespace tuvrak {

namespace {
constexpr qint64 BlockSize = 64 * 1024;
// Long enough to decode a few blocks per turn, short enough that the window never stutters.
constexpr qint64 SliceMs = 5;
// A view repaints at most this often; the progress text changes slowly enough to be read.
constexpr qint64 RecordsIntervalMs = 30;
constexpr qint64 ProgressIntervalMs = 250;
}  // namespace

DecodingSession::DecodingSession(QObject* parent)
    : QObject(parent)
    , block_(BlockSize, Qt::Uninitialized)
{
    sliceTimer_.setSingleShot(true);
    sliceTimer_.setInterval(0);
    connect(&sliceTimer_, &QTimer::timeout, this, &DecodingSession::decodeSlice);
}

void DecodingSession::start(std::vector<std::unique_ptr<ByteSource>> sources)
{
    endStream();
    sources_ = std::move(sources);
    for (const auto& source : sources_)
        connectSource(source.get());
    next_ = 0;
    inSource_ = false;
    table_.reset();
    panel_.clear();
    decoder_.startStream();
    reportedRecords_ = 0;
    running_ = true;
    waiting_ = false;
    endRequested_ = false;
    cancelRequested_ = false;
    progressClock_.start();
    recordsClock_.start();
    sliceTimer_.start();
}

void DecodingSession::startLogs(const QStringList& paths)
{
    std::vector<std::unique_ptr<ByteSource>> sources;
    for (const QString& path : sortedLogPaths(paths))
        sources.push_back(std::make_unique<FileSource>(path));
    start(std::move(sources));
}

void DecodingSession::addSink(FrameSink* sink)
{
    sinks_.add(sink);
    decoder_.setSink(&sinks_);
}

void DecodingSession::cancel()
{
    requestEnd(true);
}

void DecodingSession::stop()
{
    requestEnd(false);
}

void DecodingSession::requestEnd(bool cancelled)
{
    if (!running_)
        return;
    endRequested_ = true;
    cancelRequested_ = cancelled;
    // Seen after the current frame when a slice is running, else at the next turn.
    sliceTimer_.start();
}

void DecodingSession::runToEnd()
{
    sliceTimer_.stop();
    waiting_ = false;
    if (run(-1))
        finish(false, current()->name());
}

void DecodingSession::decodeSlice()
{
    if (!running_)
        return;
    waiting_ = false;
    if (run(SliceMs)) {
        waiting_ = true;
        reportRecords(true);
    } else if (running_) {
        sliceTimer_.start();
    }
}

bool DecodingSession::run(qint64 budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    while (running_) {
        if (endRequested_ && (inSource_ || next_ < sources_.size())) {
            finish(cancelRequested_, inSource_ ? current()->name() : sources_[next_]->name());
            return false;
        }
        if (step())
            return true;
        if (budgetMs >= 0 && clock.elapsed() >= budgetMs)
            return false;
    }
    return false;
}

bool DecodingSession::step()
{
    if (!inSource_) {
        if (next_ == sources_.size())
            finish(false, QString());
        else
            openNext();
        return false;
    }
    ByteSource* source = current();
    const qint64 got = source->read(block_.data(), BlockSize);
    if (got < 0) {
        fail(source, source->errorString());
        return false;
    }
    if (got == 0) {
        // A source that failed inside read() has already been ended.
        if (inSource_ && source->atEnd())
            endSource();
        return inSource_;
    }
    // A live source saves each connection to a new session log: its bytes begin as a new log's
    // do (so replaying the logs gives the same records), and the exports follow the newest log.
    if (source->logPath() != currentLogPath_) {
        currentLogPath_ = source->logPath();
        beginStream(source);
    }
    decoder_.feed(QByteArrayView(block_.constData(), got), [this] { return endRequested_; });
    if (progressClock_.elapsed() >= ProgressIntervalMs) {
        progressClock_.restart();
        emit progress(currentLogPath_, source->position(), source->size());
    }
    reportRecords(false);
    return false;
}

void DecodingSession::openNext()
{
    ByteSource* source = sources_[next_++].get();
    inSource_ = true;
    currentLogPath_ = source->logPath();
    emit sourceStarted(currentLogPath_);
    beginStream(source);
    if (!source->open())
        fail(source, source->errorString());
}

void DecodingSession::beginStream(ByteSource* source)
{
    decoder_.startStream();
    endStream();
    sinks_.streamStarted(source->logPath(), source->isLive());
    streamOpen_ = true;
}

void DecodingSession::endStream()
{
    if (streamOpen_)
        sinks_.streamEnded();
    streamOpen_ = false;
}

void DecodingSession::fail(ByteSource* source, const QString& reason)
{
    panel_.showLoadFailure(source->name(), reason);
    endSource();
}

void DecodingSession::endSource()
{
    inSource_ = false;
    endStream();
    reportRecords(true);
    emit sourceFinished(sources_[next_ - 1]->logPath());
}

void DecodingSession::finish(bool cancelled, const QString& stoppedAt)
{
    if (inSource_)
        endSource();
    running_ = false;
    waiting_ = false;
    sliceTimer_.stop();
    // Never called from inside a source's own code, so the sources can go now: a connection closes.
    sources_.clear();
    emit finished(LoadSummary{table_.recordCount(), cancelled, stoppedAt, panel_.failures()});
}

void DecodingSession::reportRecords(bool now)
{
    const int count = table_.recordCount();
    if (count == reportedRecords_ || (!now && recordsClock_.elapsed() < RecordsIntervalMs))
        return;
    reportedRecords_ = count;
    recordsClock_.restart();
    emit recordsAdded(count);
}

void DecodingSession::wake()
{
    if (waiting_) {
        waiting_ = false;
        sliceTimer_.start();
    }
}

ByteSource* DecodingSession::current() const
{
    return inSource_ ? sources_[next_ - 1].get() : nullptr;
}

void DecodingSession::connectSource(ByteSource* source)
{
    connect(source, &ByteSource::readyRead, this, [this, source] {
        if (source == current())
            wake();
    });
    connect(source, &ByteSource::failed, this, [this, source](const QString& reason) {
        if (source != current())
            return;
        fail(source, reason);
        wake();
    });
    connect(source, &ByteSource::interrupted, this, [this, source] {
        if (source != current())
            return;
        // The source names the break itself, with its address and the retry wait; its bare
        // reason would hide that text.
        decoder_.breakOff();
    });
    connect(source, &ByteSource::rewound, this, [this, source](const QString& reason) {
        if (source != current())
            return;
        table_.reset();
        panel_.clear();
        beginStream(source);
        emit notice(reason);
        reportRecords(true);
    });
    connect(source, &ByteSource::notice, this, &DecodingSession::notice);
}

}  // namespace tuvrak
