#pragma once

#include <QString>

namespace tuvrak {

// Every text of live reception (a KISS server, a followed log) and of one load ending another that
// the user sees exactly as written here.
namespace livetexts {

// An IPv6 address in brackets, so that its port stands apart: "[::1]:8001".
inline QString hostPort(const QString& host, quint16 port)
{
    return (host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]:%2") : QStringLiteral("%1:%2")).arg(host).arg(port);
}

// frames: the Tuvrak-1 telemetry frames decoded (one record each). notSaved: why the session log
// is failing, for as long as it does.
inline QString receiving(const QString& hostPort, qint64 frames, const QString& notSaved = {})
{
    const QString text = QStringLiteral("Receiving from %1: %2 frames").arg(hostPort).arg(frames);
    return notSaved.isEmpty() ? text : text + QStringLiteral(" \u2014 not saved: ") + notSaved;
}
// Before the first connection is made; between connections the retry text stays instead of a count.
inline QString waitingFor(const QString& hostPort)
{
    return QStringLiteral("Waiting for %1").arg(hostPort);
}
inline QString connected(const QString& hostPort, const QString& logPath)
{
    return logPath.isEmpty() ? QStringLiteral("Connected to %1").arg(hostPort)
                             : QStringLiteral("Connected to %1; saving to %2").arg(hostPort, logPath);
}
inline QString retrying(const QString& hostPort, const QString& reason, int seconds)
{
    return QStringLiteral("%1: %2; retrying in %3 s").arg(hostPort, reason).arg(seconds);
}
inline QString connectionEnded(const QString& hostPort, const QString& reason)
{
    return QStringLiteral("%1: %2").arg(hostPort, reason);
}

inline QString sessionLogFailedAlert(const QString& hostPort, const QString& reason)
{
    return QStringLiteral("The bytes received from %1 are not being saved: %2. They are still decoded; "
                          "reception goes on.")
        .arg(hostPort, reason);
}
// The session log could not be made or written: received bytes are still decoded, but no longer saved.
inline QString sessionLogFailed(const QString& path, const QString& reason)
{
    return QStringLiteral("%1 could not be written: %2; received bytes are decoded but not saved").arg(path, reason);
}

inline QString followedLogShrunk(const QString& path)
{
    return QStringLiteral("%1 became shorter; reading it again from the start").arg(path);
}
inline QString followedLogReplaced(const QString& path)
{
    return QStringLiteral("%1 was replaced; reading it again from the start").arg(path);
}
inline QString followedLogRewritten(const QString& path)
{
    return QStringLiteral("%1 was rewritten; reading it again from the start").arg(path);
}
inline QString followedLogAwaited(const QString& path)
{
    return QStringLiteral("%1 does not exist yet; waiting for it").arg(path);
}
inline QString followedLogDeleted(const QString& path)
{
    return QStringLiteral("%1 was deleted; waiting for it to come back").arg(path);
}
inline QString followedLogUnreadable(const QString& path, const QString& reason)
{
    return QStringLiteral("%1 could not be read: %2; waiting").arg(path, reason);
}

// What the status line says when one kind of load ends another (Open, Connect and Follow exclude
// each other), and the frame count of a followed log.
inline QString disconnectedFrom(const QString& hostPort)
{
    return QStringLiteral("Disconnected from %1").arg(hostPort);
}
inline QString stoppedFollowing(const QString& path)
{
    return QStringLiteral("Stopped following %1").arg(path);
}
inline QString loadStopped(const QString& path)
{
    return QStringLiteral("Load of %1 stopped").arg(path);
}
inline QString openingLogs()
{
    return QStringLiteral("opening logs");
}
inline QString connectingTo(const QString& hostPort)
{
    return QStringLiteral("connecting to %1").arg(hostPort);
}
inline QString startingToFollow(const QString& path)
{
    return QStringLiteral("following %1").arg(path);
}
// What ended, then what begins: "Disconnected from localhost:8001; following /x/pass.kss".
inline QString endedFor(const QString& ended, const QString& next)
{
    return QStringLiteral("%1; %2").arg(ended, next);
}
inline QString following(const QString& path, int frames)
{
    return QStringLiteral("Following %1: %2 frames").arg(path).arg(frames);
}

}  // namespace livetexts

}  // namespace tuvrak
