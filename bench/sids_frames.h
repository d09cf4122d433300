#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <vector>

// The frames the server benchmarks submit: client c of Clients submits as station "ST" + c modulo
// the stations, its i-th frame a layout-36 frame of a clock of its own at timeOf(c, i), so every
// frame of a run is distinct.
namespace sidsframes {

inline constexpr int Clients = 64;
inline constexpr qint64 PassGapMs = 10 * 60 * 1000;

QByteArray content(int client, int i);
qint64 timeOf(int client, int i);
QString station(int client, int stations);

// The SiDS form of each client's frames, made before the clock runs.
std::vector<std::vector<std::string>> submissions(int framesPerClient, int stations);

// The same frames as one log with binary stamps, for the archive's own import; its path.
QString writeLog(const QString& path, int framesPerClient);

// A fresh archive: a SQLite file in dir, or a new database on the benchmark's PostgreSQL server
// (TUVRAK_BENCH_POSTGRES).
QString freshArchive(bool postgres, const QTemporaryDir& dir, const QString& name);

}  // namespace sidsframes
