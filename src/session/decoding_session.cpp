#include "session/decoding_session.h"

#include "session/source_factory.h"

#include <chrono>
#include <utility>

namespace tuvrak {

namespace {
constexpr qint64 BlockSize = 64 * 1024;
// Long enough to decode a few blocks per turn, short enough that the window never stutters.
constexpr qint64 SliceMs = 5;
// A view repaints at most this often; the progress text changes slowly enough to be read.
constexpr qint64 RecordsIntervalMs = 30;
constexpr qint64 ProgressIntervalMs = 250;

qint64 steadyNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

DecodingSession::DecodingSession(QObject* parent)
    : QObject(parent)
    , block_(BlockSize, Qt::Uninitialized)
    , nowMs_(steadyNowMs)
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
    droppedRecords_ = 0;
    panel_.clear();
    failures_.clear();
    decoder_.startStream();
    reportedRecords_ = 0;
    reportedStrayBytes_ = 0;
    withoutFrames_.clear();
    strayBytes_.clear();
    running_ = true;
    waiting_ = false;
    endRequested_ = false;
    cancelRequested_ = false;
    draining_ = false;
    progressAtMs_ = recordsAtMs_ = nowMs_();
    sliceTimer_.start();
}

void DecodingSession::startLogs(const QStringList& paths)
{
    start(SourceFactory().logs(paths));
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
    if (!running_ || draining_)
        return;
    // Every byte a live source has received (and saved) is decoded before the load ends, in slices
    // as before, so the window stays responsive.
    if (inSource_ && !endRequested_ && current()->endInput()) {
        draining_ = true;
        waiting_ = false;
        sliceTimer_.start();
        return;
    }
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
    const qint64 startMs = nowMs_();
    while (running_) {
        if (draining_ && !inSource_) {
            finish(false, QString());
            return false;
        }
        if (endRequested_ && (inSource_ || next_ < sources_.size())) {
            finish(cancelRequested_, inSource_ ? current()->name() : sources_[next_]->name());
            return false;
        }
        if (step())
            return true;
        if (budgetMs >= 0 && nowMs_() - startMs >= budgetMs)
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
    const qint64 got = decodeBlock(source);
    if (got < 0) {
        fail(source, source->errorString());
        return false;
    }
    if (got == 0) {
        // A source that failed inside read() has already been ended.
        if (inSource_ && source->atEnd())
            endSource(!draining_);
        return inSource_;
    }
    if (const qint64 nowMs = nowMs_(); nowMs - progressAtMs_ >= ProgressIntervalMs) {
        progressAtMs_ = nowMs;
        emit progress(currentLogPath_, source->position(), source->size());
    }
    reportRecords(false);
    return false;
}

qint64 DecodingSession::decodeBlock(ByteSource* source)
{
    const qint64 got = source->read(block_.data(), BlockSize);
    if (got <= 0)
        return got;
    if (sinkOnly_ && table_.recordCount() > 0) {
        droppedRecords_ += table_.recordCount();
        table_.reset();
        decoder_.tableEmptied();
    }
    decoder_.feed(QByteArrayView(block_.constData(), got), [this] { return endRequested_; });
    tellStrayBytes();
    return got;
}

void DecodingSession::openNext()
{
    ByteSource* source = sources_[next_++].get();
    inSource_ = true;
    sourceStartRecords_ = decodedRecords();
    // The source's first stream may begin inside open() (a log) or later (a connection).
    if (!source->open())
        fail(source, source->errorString());
}

void DecodingSession::beginStream(const QString& logPath, bool live)
{
    endStream();
    currentLogPath_ = logPath;
    decoder_.startStream();
    toldStrayBytes_ = 0;
    sinks_.streamStarted(logPath, live);
    streamOpen_ = true;
    emit streamStarted(logPath, live);
}

void DecodingSession::endStream()
{
    if (!streamOpen_)
        return;
    streamOpen_ = false;
    // A frame the stream left open was cut off.
    decoder_.breakOff();
    tellStrayBytes();
    sinks_.streamEnded();
    if (const qint64 stray = decoder_.strayBytes(); stray > 0)
        strayBytes_.push_back({currentLogPath_, stray});
}

void DecodingSession::tellStrayBytes()
{
    const qint64 stray = decoder_.strayBytes();
    if (stray != toldStrayBytes_)
        sinks_.strayBytesCounted(stray);
    toldStrayBytes_ = stray;
}

void DecodingSession::fail(ByteSource* source, const QString& reason)
{
    failures_.append(QStringLiteral("%1 could not be read: %2").arg(source->name(), reason));
    endSource();
}

void DecodingSession::endSource(bool reachedEnd)
{
    inSource_ = false;
    endStream();
    reportRecords(true);
    emit sourceFinished(currentLogPath_);
    if (reachedEnd && decodedRecords() == sourceStartRecords_) {
        withoutFrames_.append(noFramesFound(sources_[next_ - 1]->name()));
        emit notice(withoutFrames_.last());
    }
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
    emit finished(LoadSummary{decodedRecords(), cancelled, stoppedAt, failures_, withoutFrames_, strayBytes_});
}

void DecodingSession::reportRecords(bool now)
{
    const int count = decodedRecords();
    const qint64 stray = decoder_.strayBytes();
    if (count == reportedRecords_ && stray == reportedStrayBytes_)
        return;
    const qint64 nowMs = nowMs_();
    if (!now && nowMs - recordsAtMs_ < RecordsIntervalMs)
        return;
    recordsAtMs_ = nowMs;
    if (std::exchange(reportedRecords_, count) != count)
        emit recordsAdded(count);
    if (std::exchange(reportedStrayBytes_, stray) != stray)
        emit strayBytesCounted(stray);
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
    connect(source, &ByteSource::streamStarted, this, [this, source](const QString& logPath, bool live) {
        if (source != current())
            return;
        // A live source saves each connection to a new session log: its bytes begin as a new log's
        // do (so replaying the logs gives the same records), and the exports follow the newest log.
        beginStream(logPath, live);
    });
    connect(source, &ByteSource::interrupted, this, [this, source] {
        if (source != current())
            return;
        // The bytes received before the break belong to the stream that broke off.
        for (qint64 got = 1; got > 0 && !endRequested_;)
            got = decodeBlock(source);
        // The source names the break itself, with its address and the retry wait; its bare
        // reason would hide that text.
        decoder_.breakOff();
        tellStrayBytes();
        reportRecords(true);
    });
    connect(source, &ByteSource::rewound, this, [this, source](const QString& reason) {
        if (source != current())
            return;
        // The streamStarted() that follows starts the decoder afresh.
        table_.reset();
        droppedRecords_ = 0;
        sourceStartRecords_ = 0;
        panel_.clear();
        emit notice(reason);
        reportRecords(true);
    });
    connect(source, &ByteSource::notice, this, &DecodingSession::notice);
}

}  // namespace tuvrak
