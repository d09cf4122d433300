#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>

// A loopback HTTP peer that answers each request with the next of its scripted answers (the last
// one again when they run out), so a test has a 429 or a 400 when it wants one.
class ScriptedPeer : public QObject {
public:
    struct Answer {
        int status = 201;
        QByteArray headers;  // extra header lines, each ending in "\r\n"
        QByteArray body;
    };

    ScriptedPeer();
    void script(QList<Answer> answers) { answers_ = std::move(answers); }
    QString url() const;
    // The bodies of the requests answered so far.
    const QList<QByteArray>& bodies() const { return bodies_; }

private:
    void serve(class QTcpSocket* socket);

    QTcpServer server_;
    QList<Answer> answers_{Answer{}};
    QList<QByteArray> bodies_;
    QHash<class QTcpSocket*, QByteArray> received_;
};
