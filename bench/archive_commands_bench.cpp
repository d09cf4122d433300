// The archive's commands as a station runs them: tuvrak-export as a child process, its peak
// resident memory read from wait4() (by peak_memory, see there). ArchiveCommands imports a night log into a new
// archive, exports every frame as CSV and rebuilds the archive after every frame's values changed; ConcurrentImports
// imports a log of 900,000 frames, then its three thirds at once as three stations. PostgreSQL cases
// run when TUVRAK_BENCH_POSTGRES names a server (bench/run_archive_bench.sh starts a throwaway one).
#include "archive_bench_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {
constexpr int Megabyte = 1 << 20;
// Every reception time of a night log.
const QStringList WholeNight{"--from", "2015-08-19T00:00:00Z", "--to", "2015-08-20T00:00:00Z"};

struct Run {
    double seconds = 0;
    double peakMB = 0;  // the largest of the commands'
    bool ok = true;  // every command exited 0
};

// Runs tuvrak-export once per argument list, all at once, through peak_memory, and waits for all.
Run runExport(const std::vector<QStringList>& commands)
{
    Run run;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList& arguments : commands) {
        auto& process = processes.emplace_back(std::make_unique<QProcess>());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(PEAK_MEMORY), QStringList{QStringLiteral(TUVRAK_EXPORT)} + arguments);
    }
    for (const auto& process : processes) {
        process->waitForFinished(-1);
        run.ok = run.ok && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        run.peakMB = std::max(run.peakMB, process->readAllStandardOutput().trimmed().toDouble() * 1024 / Megabyte);
    }
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    return run;
}

Run runExport(const QStringList& arguments)
{
    return runExport(std::vector<QStringList>{arguments});
}

QString benchFolder()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/tuvrak-archive-bench");
    QDir().mkpath(folder);
    return folder;
}

// nightLog(frames, a stamp before every frame), kept for later runs.
QString nightLog(int frames)
{
    return writeNightLog(benchFolder() + QStringLiteral("/night-%1.kss").arg(frames), frames, 1);
}

// The log cut into parts of equal frame counts, each beginning at a stamp, made once.
QStringList partsOf(const QString& path, int parts, int frames)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    // A stamp frame opens with FEND and command 9, and one comes before every telemetry frame.
    std::vector<qsizetype> cuts{0};
    for (qsizetype stamp = 0, at = 0; cuts.size() < size_t(parts) && at >= 0; ++stamp) {
        at = bytes.indexOf(QByteArrayView("\xC0\x09", 2), at + 1);
        if ((stamp + 1) % (frames / parts) == 0)
            cuts.push_back(at);
    }
    cuts.push_back(bytes.size());
    QStringList paths;
    for (int part = 0; part < parts; ++part) {
        paths << path + QStringLiteral(".%1-of-%2").arg(part + 1).arg(parts);
        QFile out(paths.back());
        if (!QFileInfo::exists(paths.back()) && out.open(QIODevice::WriteOnly))
            out.write(bytes.mid(cuts[size_t(part)], cuts[size_t(part) + 1] - cuts[size_t(part)]));
    }
    return paths;
}

// A new empty archive of the backend: a SQLite file in folder, or a database on the server.
QString freshArchive(bool postgres, const QString& folder, const QString& name)
{
    if (!postgres) {
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(folder + QLatin1Char('/') + name + QLatin1String(suffix));
        return folder + QLatin1Char('/') + name;
    }
    psql(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(name));
    return qEnvironmentVariable("TUVRAK_BENCH_POSTGRES") + QLatin1Char('/') + name;
}

// Every frame's values as a calibration fix would leave them: all of them to be written again.
bool changeEveryFrame(bool postgres, const QString& location, const QString& name)
{
    const char* change = "UPDATE frames SET v1 = 0";
    if (postgres)
        return psql(name, QLatin1String(change)) && psql(name, QStringLiteral("VACUUM frames"));
    sqlite3* db = nullptr;
    const bool done = sqlite3_open(location.toUtf8().constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, change, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

bool skipWithoutServer(benchmark::State& state, bool postgres)
{
    if (!postgres || qEnvironmentVariableIsSet("TUVRAK_BENCH_POSTGRES"))
        return false;
    state.SkipWithError("TUVRAK_BENCH_POSTGRES names no server");
    return true;
}

void ArchiveCommands(benchmark::State& state)
{
    const int frames = int(state.range(0));
    const bool postgres = state.range(1) != 0;
    if (skipWithoutServer(state, postgres))
        return;
    const QString log = nightLog(frames);
    QTemporaryDir dir(benchFolder() + QStringLiteral("/run-XXXXXX"));
    for (auto _ : state) {
        const QString archive = freshArchive(postgres, dir.path(), QStringLiteral("commands"));
        const Run import = runExport({"--archive", archive, "--import", log, "--station", "OK1TVR"});
        const QString csv = dir.filePath(QStringLiteral("all.csv"));
        const Run exported = runExport(QStringList{"--archive", archive, "--export", csv} + WholeNight);
        const bool changed = changeEveryFrame(postgres, archive, QStringLiteral("commands"));
        const Run rebuilt = runExport({"--archive", archive, "--rebuild"});
        if (!import.ok || !exported.ok || !changed || !rebuilt.ok)
            state.SkipWithError("a command failed");
        state.SetIterationTime(import.seconds);
        state.counters["import_s"] = import.seconds;
        state.counters["export_s"] = exported.seconds;
        state.counters["rebuild_s"] = rebuilt.seconds;
        state.counters["rebuild_x_import"] = import.seconds / rebuilt.seconds;
        state.counters["import_MB"] = import.peakMB;
        state.counters["export_MB"] = exported.peakMB;
        state.counters["rebuild_MB"] = rebuilt.peakMB;
        state.counters["csv_MB"] = double(QFileInfo(csv).size()) / Megabyte;
        QFile::remove(csv);
    }
}
BENCHMARK(ArchiveCommands)
    ->ArgsProduct({{1000000, 10000000}, {0, 1}})
    ->ArgNames({"frames", "postgres"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void ConcurrentImports(benchmark::State& state)
{
    constexpr int Frames = 900000;
    const bool postgres = state.range(0) != 0;
    if (skipWithoutServer(state, postgres))
        return;
    const QString log = nightLog(Frames);
    const QStringList thirds = partsOf(log, 3, Frames);
    QTemporaryDir dir(benchFolder() + QStringLiteral("/run-XXXXXX"));
    for (auto _ : state) {
        const QString whole = freshArchive(postgres, dir.path(), QStringLiteral("whole"));
        const Run one = runExport({"--archive", whole, "--import", log, "--station", "OK1TVR"});
        const QString shared = freshArchive(postgres, dir.path(), QStringLiteral("shared"));
        std::vector<QStringList> imports;
        const QStringList stations{QStringLiteral("OK1TVR"), QStringLiteral("DL2ABC"), QStringLiteral("G4XYZ")};
        for (int i = 0; i < 3; ++i)
            imports.push_back({"--archive", shared, "--import", thirds[i], "--station", stations[i]});
        const Run three = runExport(imports);
        if (!one.ok || !three.ok)
            state.SkipWithError("an import failed");
        state.SetIterationTime(three.seconds);
        state.counters["one_s"] = one.seconds;
        state.counters["three_s"] = three.seconds;
        state.counters["three_per_one"] = three.seconds / one.seconds;
        state.counters["one_MB"] = one.peakMB;
        state.counters["three_MB"] = three.peakMB;
    }
}
BENCHMARK(ConcurrentImports)
    ->ArgName("postgres")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
}  // namespace
