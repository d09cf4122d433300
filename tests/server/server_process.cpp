/*
 * Helpers for running the server program as a child process and talking to it. ServerProcess
 * writes a conf.ini into a temporary configuration folder of its own and starts the program with
 * XDG_CONFIG_HOME pointing there. It reads the program's standard error until the listening
 * address appears, and later signals the program, waits for its end and returns everything it
 * wrote to standard error. http() sends one request through QNetworkAccessManager and
 * rawExchange() sends raw bytes over TCP; both block until an answer arrives or the wait gives up.
 */
#include "server_process.h"

#include "live_wait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

#include <csignal>

namespace servertest {

ServerProcess::ServerProcess(QString archive, QByteArray confLines)
    : archive_(std::move(archive))
{
    // The file is written under the folder that start() later gives the program as
    // XDG_CONFIG_HOME. If the open fails, no conf.ini is written.
    QDir(config_.path()).mkpath(QStringLiteral("tuvrak-decoder"));
    QFile conf(config_.filePath(QStringLiteral("tuvrak-decoder/conf.ini")));
    if (conf.open(QIODevice::WriteOnly))
        conf.write(confLines);
}

ServerProcess::~ServerProcess()
{
    // Kills a program that is still running so it does not outlive the test; a ServerProcess that
    // was never started has no process_.
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(tuvrak::WaitLimitMs);
    }
}

bool ServerProcess::start(const QString& listen)
{
    // A fresh QProcess and cleared address_ and output_ on each start, so nothing from an earlier
    // run is mixed in.
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    process_->setProcessEnvironment(environment);
    process_->start(QStringLiteral(TUVRAK_SERVER_PROGRAM),
                    {QStringLiteral("--archive"), archive_, QStringLiteral("--listen"), listen});
    address_.clear();
    output_.clear();
    static const QRegularExpression listening(QStringLiteral("listening on (http://[^,]+),"));
    const bool started = tuvrak::waitUntil([&] {
        // Standard error is gathered into output_ as it comes, so errorOutput() still holds the
        // start-up text.
        output_ += process_->readAllStandardError();
        const auto match = listening.match(QString::fromUtf8(output_));
        if (match.hasMatch())
            address_ = match.captured(1);
        // Stops waiting as soon as the program has ended, so a server that fails to start does not
        // hold the test until the limit.
        return !address_.isEmpty() || process_->state() == QProcess::NotRunning;
    });
    return started && !address_.isEmpty();
}

// Sends the POSIX signal straight to the child's pid, for example SIGHUP or SIGTERM; start() must
// have been called first.
void ServerProcess::signal(int number)
{
    ::kill(pid_t(process_->processId()), number);
}

int ServerProcess::waitForExit()
{
    // A program that has ended already is not waited for: Qt would call that a failed wait.
    if (process_->state() != QProcess::NotRunning && !process_->waitForFinished(tuvrak::WaitLimitMs))
        return -1;
    // A program ended by a signal such as SIGKILL is not a normal exit, so it gives -1 just as a
    // timed-out wait does.
    if (process_->exitStatus() != QProcess::NormalExit)
        return -1;
    return process_->exitCode();
}

QByteArray ServerProcess::errorOutput()
{
    output_ += process_->readAllStandardError();
    return output_;
}

QByteArray HttpResult::header(const QByteArray& name) const
{
    // Header names are compared without regard to case. The first match wins, and a missing header
    // gives an empty value.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpResult http(const QByteArray& method, const QString& url, const QByteArray& body, const QByteArray& contentType)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    // Content-Type is set only when there is a body.
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
    // The reply is read even if the wait gave up; the status is then 0.
    tuvrak::waitUntil([&] { return reply->isFinished(); });
    HttpResult result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    return result;
}

QByteArray rawExchange(const QString& url, const QByteArray& bytes)
{
    const QUrl address(url);
    QTcpSocket socket;
    socket.connectToHost(address.host(), quint16(address.port()));
    // An empty answer means that no connection was made.
    if (!socket.waitForConnected(tuvrak::WaitLimitMs))
        return {};
    socket.write(bytes);
    QByteArray answer;
    // First waits until the header's blank line arrives or the server closes the connection.
    tuvrak::waitUntil([&] {
        answer += socket.readAll();
        return socket.state() != QAbstractSocket::ConnectedState || answer.contains("\r\n\r\n");
    });
    // Then keeps reading until the answer ends in a newline or the connection closes, so a short
    // body after the header arrives in full.
    tuvrak::waitUntil([&] {
        answer += socket.readAll();
        return answer.endsWith('\n') || socket.state() != QAbstractSocket::ConnectedState;
    });
    return answer;
}

}  // namespace servertest
