#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <utility>

namespace servertest {

// The real tuvrak-server on a free loopback port, with a conf.ini of the test's own (the user's
// configuration folder is the test's).
class ServerProcess {
public:
    // confLines: conf.ini's lines; the server is started by start().
    ServerProcess(QString archive, QByteArray confLines = {});
    ~ServerProcess();

    // Starts the program on listen (a free loopback port when left out) and waits until it says
    // where it listens; false when it did not.
    bool start(const QString& listen = QStringLiteral("127.0.0.1:0"));
    void signal(int number);
    // Waits for the program's end; its exit code, or -1 when it was killed or did not end.
    int waitForExit();
    QString url(const QString& path) const { return address_ + path; }
    QByteArray errorOutput();
    QString folder() const { return config_.path(); }

private:
    QString archive_;
    QTemporaryDir config_;
    std::unique_ptr<QProcess> process_;
    QString address_;
    QByteArray output_;
};

struct HttpResult {
    int status = 0;  // 0: no answer
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray& name) const;
};

// One request through Qt's HTTP client, its answer awaited.
HttpResult http(const QByteArray& method, const QString& url, const QByteArray& body = {},
                const QByteArray& contentType = "application/x-www-form-urlencoded");

// Sends raw bytes on a new connection and reads until the server has answered or closed it.
QByteArray rawExchange(const QString& url, const QByteArray& bytes);

}  // namespace servertest
