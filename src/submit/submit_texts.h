#pragma once

#include <QCoreApplication>
#include <QString>

namespace tuvrak::submittexts {

inline QString tr(const char* text)
{
    return QCoreApplication::translate("Submit", text);
}

inline QString noStation()
{
    return tr("STATION is not set in conf.ini: a SiDS server needs the station's callsign; nothing is submitted");
}
inline QString noNoradId()
{
    return tr("NORAD_ID is not set in conf.ini: a SiDS server needs the satellite's number; nothing is submitted");
}
inline QString badUrl(const QString& url)
{
    return tr("SUBMIT_URL \"%1\" is no http:// or https:// URL; nothing is submitted").arg(url);
}
inline QString badPosition(const QString& what)
{
    return tr("%1 in conf.ini is no position; nothing is submitted").arg(what);
}
inline QString outboxUnusable(const QString& path, const QString& reason)
{
    return tr("The outbox %1 cannot be used: %2; nothing is submitted").arg(path, reason);
}

// The status line's part: what the server acknowledged, what waits, what it refused.
inline QString status(qint64 submitted, qint64 waiting, qint64 refused)
{
    QString text = tr("submitted %1, waiting %2").arg(submitted).arg(waiting);
    if (refused > 0)
        text += tr(", refused %1").arg(refused);
    return text;
}

// A server's refusal, said once per reason: the frames stay listed.
inline QString refused(const QString& url, int status, const QString& reason)
{
    return tr("%1 refused a frame (%2 %3); such frames stay in the outbox: tuvrak-export --outbox lists and resends "
              "them")
        .arg(url)
        .arg(status)
        .arg(reason);
}

// The server cannot be reached or asks to wait.
inline QString retrying(const QString& url, const QString& reason, qint64 seconds)
{
    return tr("%1: %2; trying again in %3 s").arg(url, reason).arg(seconds);
}

}  // namespace tuvrak::submittexts
