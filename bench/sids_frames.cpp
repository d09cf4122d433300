/*
 * Builds the same distinct frames two ways for the benchmarks: as form-encoded submission bodies,
 * one list per client, and as a KISS log of time and content frames for the bulk import. content,
 * timeOf and station derive each frame from its client and index alone, so an acknowledged frame
 * can later be found in the archive by station and reception time.
 */
#include "sids_frames.h"

#include "log_builder.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>

namespace sidsframes {

namespace {
constexpr qint64 T0 = 1797000000000;  // 2026-12-11 14:40 UTC

QString isoTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}
}  // namespace

QByteArray content(int client, int i)
{
    QByteArray c = logbuilder::telemetryContent(36);
    // Puts client*100000+i at offset 22, keeping frames distinct while a client sends fewer than
    // 100000; client 3, frame 7 gives 300007.
    logbuilder::putUInt32(c, 22, quint32(client * 100000 + i));
    logbuilder::putUInt16(c, 27, quint16(2500 + i % 500));
    return c;
}

qint64 timeOf(int client, int i)
{
    // One frame a second per client, shifted by the client in milliseconds: unique while clients
    // stay below 1000.
    return T0 + qint64(i) * 1000 + client;
}

QString station(int client, int stations)
{
    return QStringLiteral("ST%1").arg(client % stations);
}

std::vector<std::vector<std::string>> submissions(int framesPerClient, int stations)
{
    std::vector<std::vector<std::string>> bodies(Clients);
    for (int c = 0; c < Clients; ++c) {
        for (int i = 0; i < framesPerClient; ++i) {
            bodies[size_t(c)].push_back(("noradID=99999&source=" + station(c, stations).toLatin1() + "&timestamp="
                                         + isoTime(timeOf(c, i)).toLatin1() + "&frame=" + content(c, i).mid(1).toHex()
                                         + "&locator=longLat&longitude=16.4E&latitude=48.2N")
                                            .toStdString());
        }
    }
    return bodies;
}

QString writeLog(const QString& path, int framesPerClient)
{
    QByteArray log;
    for (int c = 0; c < Clients; ++c) {
        for (int i = 0; i < framesPerClient; ++i) {
            QByteArray stamp(1, '\x09');
            // The time's eight bytes, most significant first.
            for (int b = 7; b >= 0; --b)
                stamp += char((timeOf(c, i) >> (8 * b)) & 0xff);
            log += logbuilder::kissFrame(stamp) + logbuilder::kissFrame(content(c, i));
        }
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(log);
    return path;
}

QString freshArchive(bool postgres, const QTemporaryDir& dir, const QString& name)
{
    if (!postgres)
        return dir.filePath(name + ".sqlite");
    // Dropping first gives every run an empty database.
    QProcess::execute("psql", {"-q", "-d", "postgres", "-c", "DROP DATABASE IF EXISTS " + name});
    QProcess::execute("psql", {"-q", "-d", "postgres", "-c", "CREATE DATABASE " + name});
    return qEnvironmentVariable("TUVRAK_BENCH_POSTGRES") + "/" + name;
}

}  // namespace sidsframes
