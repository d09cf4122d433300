/*
 * Carries frame events through PostgreSQL notifications. announceEvents joins events with newlines
 * into payloads under the size limit and sends each with pg_notify on the archive's connection;
 * PostgresEventListener runs its own thread that connects with libpq, LISTENs on the same channel,
 * and passes each non-empty line of every notification to heard_, reconnecting after a failure.
 */
#include "server/postgres_events.h"

#include "archive/archive_database.h"

#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>

namespace tuvrak {

namespace {
// PostgreSQL takes notifications of less than 8,000 bytes.
constexpr qsizetype MostPayloadBytes = 7900;
// How often the listener looks whether it is to stop.
constexpr int PollMs = 200;

struct Connection {
    PGconn* handle;
    ~Connection() { PQfinish(handle); }
};
}  // namespace

bool announceEvents(ArchiveDatabase& archive, const std::vector<QByteArray>& events, QString* error)
{
    QSqlQuery query(archive.db());
    const auto send = [&](const QByteArray& payload) {
        if (payload.isEmpty())
            return true;
        query.prepare(QStringLiteral("SELECT pg_notify('%1', ?)").arg(QLatin1String(FrameChannel)));
        query.addBindValue(QString::fromUtf8(payload));
        if (query.exec())
            return true;
        *error = query.lastError().text();
        return false;
    };
    QByteArray payload;
    for (const QByteArray& event : events) {
        if (event.size() > MostPayloadBytes)
            continue;
        // A payload that would pass the limit is sent first: 7800 bytes held plus a 150-byte event
        // and its newline make 7951, over 7900. An event alone over the limit is dropped.
        if (payload.size() + event.size() + 1 > MostPayloadBytes) {
            if (!send(payload))
                return false;
            payload.clear();
        }
        payload += event + '\n';
    }
    return send(payload);
}

PostgresEventListener::PostgresEventListener(QString location, std::function<void(const QByteArray&)> heard)
    : location_(std::move(location))
    , heard_(std::move(heard))
    , thread_([this] { listen(); })
{
    // Returns only after the first connection and LISTEN attempt has ended, whether or not it
    // succeeded.
    tried_.get_future().wait();
}

PostgresEventListener::~PostgresEventListener()
{
    stopping_ = true;
    thread_.join();
}

void PostgresEventListener::listen()
{
    const QByteArray conninfo = location_.toUtf8();
    bool first = true;
    while (!stopping_) {
        // libpq reads the archive's postgresql:// URL as it is.
        Connection connection{PQconnectdb(conninfo.constData())};
        bool listening = PQstatus(connection.handle) == CONNECTION_OK;
        if (listening) {
            PGresult* result = PQexec(connection.handle, QByteArray("LISTEN ").append(FrameChannel).constData());
            listening = PQresultStatus(result) == PGRES_COMMAND_OK;
            PQclear(result);
        }
        if (first) {
            first = false;
            tried_.set_value();
        }
        // While listening, this loops until stopping or a failure; otherwise it sleeps in PollMs
        // steps for about a second, then the outer loop connects afresh.
        for (int waited = 0; !stopping_ && (listening || waited < 1000); waited += PollMs) {
            if (!listening) {
                std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
                continue;
            }
            pollfd socket{PQsocket(connection.handle), POLLIN, 0};
            // A poll or read failure resets waited, so the second's wait before reconnecting
            // starts now.
            if (poll(&socket, 1, PollMs) < 0 || !PQconsumeInput(connection.handle)) {
                listening = false;
                waited = 0;
                continue;
            }
            while (PGnotify* notification = PQnotifies(connection.handle)) {
                for (const QByteArray& line : QByteArray(notification->extra).split('\n')) {
                    if (!line.isEmpty())
                        heard_(line);
                }
                PQfreemem(notification);
            }
        }
    }
}

}  // namespace tuvrak
