#pragma once

#include "session/session_log_source.h"
#include "session/source_factory.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

namespace tuvrak {

class DecodingSession;

// What runs on a decoding session, for the window and tuvrak-export alike: a load of logs, a
// connection to a KISS server or a followed log, one at a time. It builds the byte sources,
// ends what runs when another begins and says so, and counts a reception's frames in a status
// text. It holds no widget: a program calls the four commands and shows what it emits.
//
//   ReceptionController controller(session);
//   connect(&controller, &ReceptionController::statusText, ...);   // status line / standard error
//   controller.connectToServer("localhost", 8001);                // "Receiving from localhost:8001: 0 frames"
//   controller.openLogs({"/x/pass.kss"});                         // "Disconnected from localhost:8001; opening logs"
class ReceptionController : public QObject {
    Q_OBJECT

public:
    enum class Mode { Idle, Loading, Server, FollowedLog };
    Q_ENUM(Mode)

    explicit ReceptionController(DecodingSession& session, QObject* parent = nullptr);

    // Where a connection's bytes are saved; set it before connecting. A file that already holds
    // bytes is decoded first, then every connection is appended to it.
    void setSessionLogPlace(const SessionLogPlace& place) { logPlace_ = place; }
    // Whether a lost or refused connection is tried again (after 1, 2, 4 ... 30 s) or ends it.
    void setReconnecting(bool on) { reconnecting_ = on; }
    // The frame count of a reception is said at most this often, and only when it changed; a test
    // sees the ticks on the child timer named "countTimer".
    void setCountIntervalMs(int ms) { countTimer_.setInterval(ms); }
    // Makes the sources of logs and followed logs (files by default).
    void setSourceFactory(std::unique_ptr<SourceFactory> factory) { sources_ = std::move(factory); }

    // Each ends whatever runs first; the session's table starts empty.
    void openLogs(const QStringList& paths);  // decoded in sortedLogPaths() order; none: an empty load
    void connectToServer(const QString& host, quint16 port);
    void followLog(const QString& path);
    // Ends what runs (Disconnect, Stop following, a stopped load); the records stay.
    void end();

    Mode mode() const { return mode_; }
    // Logs are being decoded (not a reception, which runs until it is ended).
    bool isLoading() const;
    // The session's load, running or ended, came from a reception: it grows as bytes arrive.
    bool isLiveLoad() const { return liveLoad_; }

signals:
    // A new load or reception began on the emptied session.
    void started(tuvrak::ReceptionController::Mode mode);
    // What runs changed: a start, an end, or a load or reception that ended by itself.
    void modeChanged(tuvrak::ReceptionController::Mode mode);
    // For the status line: what ended and what begins, a connection made, the frame count of a
    // reception, and the session's notices (retries, a session log that cannot be written).
    void statusText(const QString& text);
    // A failure that must not go unseen though reception goes on: the first failure of the
    // session log in a reception (the count's text then says "not saved" while it lasts).
    void alert(const QString& text);

private:
    void startReception(Mode mode, const QString& name, const QString& beginning,
                        std::vector<std::unique_ptr<ByteSource>> sources);
    // Ends what runs; the text that says what ended, empty when nothing ran.
    QString endRunning();
    void setMode(Mode mode, const QString& name = {});
    void showCount();
    void showStreamStarted(const QString& logPath, bool live);
    void showSavingFailed(const QString& reason);

    DecodingSession& session_;
    SessionLogPlace logPlace_;
    bool reconnecting_ = true;
    std::unique_ptr<SourceFactory> sources_ = std::make_unique<SourceFactory>();
    Mode mode_ = Mode::Idle;
    // The server's host:port or the followed log's path.
    QString receptionName_;
    bool liveLoad_ = false;
    QTimer countTimer_{this};
    int shownCount_ = -1;
    QString notSaved_;  // why the session log fails now, empty while it is written
    bool alerted_ = false;  // the reception's first session-log failure has been shown
    bool connected_ = false;  // a connection of the server reception is open
};

}  // namespace tuvrak
