/*
 * Runs one load or reception at a time on a DecodingSession. Each command first ends what runs and
 * keeps its text, then starts the session on new byte sources, sets the mode and emits started,
 * then a status text joining what ended with what begins. setMode runs the count timer only for a
 * server or followed log, and showCount then emits the record count when it changed. For a server,
 * the count waits until showStreamStarted sees a live stream, and showSavingFailed adds a
 * session-log failure to the count text and alerts once.
 */
#include "session/reception_controller.h"

#include "session/decoding_session.h"
#include "session/live_texts.h"
#include "session/tcp_kiss_source.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace tuvrak {

namespace {
// The window's status line counts a few times a second.
constexpr int DefaultCountIntervalMs = 250;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}
}  // namespace

ReceptionController::ReceptionController(DecodingSession& session, QObject* parent)
    : QObject(parent)
    , session_(session)
{
    countTimer_.setObjectName(QStringLiteral("countTimer"));
    countTimer_.setInterval(DefaultCountIntervalMs);
    connect(&countTimer_, &QTimer::timeout, this, &ReceptionController::showCount);
    connect(&session_, &DecodingSession::streamStarted, this, &ReceptionController::showStreamStarted);
    connect(&session_, &DecodingSession::notice, this, &ReceptionController::statusText);
    // A load read to its end, a connection that was not retried, a followed log that cannot be opened.
    connect(&session_, &DecodingSession::finished, this, [this] { setMode(Mode::Idle); });
}

bool ReceptionController::isLoading() const
{
    // The mode alone is not enough: the session may have stopped running while the mode still says
    // Loading.
    return mode_ == Mode::Loading && session_.isRunning();
}

void ReceptionController::openLogs(const QStringList& paths)
{
    // Ended first so that the text names the previous load or reception, not this one.
    const QString ended = endRunning();
    liveLoad_ = false;
    session_.start(sources_->logs(paths));
    setMode(Mode::Loading);
    emit started(mode_);
    if (!ended.isEmpty())
        emit statusText(livetexts::endedFor(ended, livetexts::openingLogs()));
}

void ReceptionController::connectToServer(const QString& host, quint16 port)
{
    std::vector<std::unique_ptr<ByteSource>> sources;
    // The bytes saved before come first, read to their end before the connection adds to them.
    if (!logPlace_.file.isEmpty() && QFileInfo::exists(logPlace_.file))
        sources.push_back(sources_->log(logPlace_.file));
    auto socket = std::make_unique<TcpKissSource>(host, port);
    socket->setReconnecting(reconnecting_);
    auto saved = std::make_unique<SessionLogSource>(std::move(socket), logPlace_);
    connect(saved.get(), &SessionLogSource::savingFailed, this, &ReceptionController::showSavingFailed);
    // A lost connection stops the count until the next live stream sets connected_ again.
    connect(saved.get(), &ByteSource::interrupted, this, [this] { connected_ = false; });
    sources.push_back(std::move(saved));
    const QString name = livetexts::hostPort(host, port);
    startReception(Mode::Server, name, livetexts::connectingTo(name), std::move(sources));
}

void ReceptionController::followLog(const QString& path)
{
    std::vector<std::unique_ptr<ByteSource>> sources;
    sources.push_back(sources_->followedLog(path));
    startReception(Mode::FollowedLog, path, livetexts::startingToFollow(native(path)), std::move(sources));
}

void ReceptionController::startReception(Mode mode, const QString& name, const QString& beginning,
                                         std::vector<std::unique_ptr<ByteSource>> sources)
{
    // Each reception resets the saving failure, the alert, the connection and the shown count, so
    // its first count is always emitted.
    const QString ended = endRunning();
    liveLoad_ = true;
    session_.start(std::move(sources));
    setMode(mode, name);
    notSaved_.clear();
    alerted_ = false;
    connected_ = false;
    shownCount_ = -1;
    // A server shows its waiting text instead of "0 frames" until a connection is made.
    if (mode == Mode::Server)
        emit statusText(livetexts::waitingFor(name));
    else
        showCount();
    emit started(mode_);
    if (!ended.isEmpty())
        emit statusText(livetexts::endedFor(ended, beginning));
}

void ReceptionController::end()
{
    const QString ended = endRunning();
    if (!ended.isEmpty())
        emit statusText(ended);
}

// The text is built before stop(), while the mode and the session's current log path still
// describe what runs.
QString ReceptionController::endRunning()
{
    QString ended;
    if (mode_ == Mode::Server)
        ended = livetexts::disconnectedFrom(receptionName_);
    else if (mode_ == Mode::FollowedLog)
        ended = livetexts::stoppedFollowing(native(receptionName_));
    else if (isLoading())
        ended = livetexts::loadStopped(native(session_.currentLogPath()));
    session_.stop();
    setMode(Mode::Idle);
    return ended;
}

void ReceptionController::setMode(Mode mode, const QString& name)
{
    // Compared before mode_ is overwritten, so modeChanged fires only on a real change, while the
    // name is always replaced.
    const bool changed = mode != mode_;
    mode_ = mode;
    receptionName_ = name;
    // Loads and Idle stop the timer, since only receptions grow while they run.
    if (mode == Mode::Server || mode == Mode::FollowedLog)
        countTimer_.start();
    else
        countTimer_.stop();
    if (changed)
        emit modeChanged(mode_);
}

void ReceptionController::showCount()
{
    // Not connected: "Waiting for …" or the retry text stays; a count would say frames are coming.
    if (mode_ == Mode::Server && !connected_)
        return;
    const int count = session_.table().recordCount();
    // With a 250 ms tick and no new records, nothing is emitted; resetting shownCount_ to -1
    // forces the next tick to emit.
    if (count == shownCount_)
        return;
    shownCount_ = count;
    emit statusText(mode_ == Mode::Server ? livetexts::receiving(receptionName_, count, notSaved_)
                                          : livetexts::following(native(receptionName_), count));
}

void ReceptionController::showSavingFailed(const QString& reason)
{
    notSaved_ = reason;
    // The count's text says so from now on, whether or not the count changes.
    shownCount_ = -1;
    // std::exchange returns the old flag, so only the reception's first non-empty failure alerts;
    // an empty reason only clears the note.
    if (!reason.isEmpty() && !std::exchange(alerted_, true))
        emit alert(livetexts::sessionLogFailedAlert(receptionName_, reason));
}

void ReceptionController::showStreamStarted(const QString& logPath, bool live)
{
    // A stream started with live false, as a FileSource's is when it reads the saved bytes first,
    // does not count as a connection.
    if (mode_ != Mode::Server || !live)
        return;
    connected_ = true;
    shownCount_ = -1;
    emit statusText(livetexts::connected(receptionName_, logPath));
}

}  // namespace tuvrak
