// The archive against the limits of its databases, in the same run: an import of a night log
// into a new SQLite archive against a bare loop of prepared inserts of the same rows (sqlite3 C
// library, one transaction), the re-import of the same log, the size on disk against the log, the
// same import into PostgreSQL against psql's \copy of the same rows, and the min/max columns of
// ten million archived frames. The PostgreSQL case runs when TUVRAK_BENCH_POSTGRES names a server
// (bench/run_archive_bench.sh starts a throwaway one).
#include "archive/archive_database.h"
#include "archive/archive_import.h"
#include "archive/archive_reader.h"
#include "archive/archive_store.h"
#include "archive_bench_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <random>

using namespace tuvrak;

namespace {
constexpr qint64 PassGapMs = 10 * 60 * 1000;
const QStringList Tables{"stations", "sources", "frames", "receptions", "passes", "levels"};

qint64 fileBytes(const QString& path)
{
    return QFileInfo(path).size() + QFileInfo(path + "-wal").size();
}

double seconds(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

// Every row of every table of a SQLite archive, as the sqlite3 library hands them out.
struct TableRows {
    QString table;
    int columns = 0;
    std::vector<std::vector<QByteArray>> rows;  // a null QByteArray for NULL
    std::vector<std::vector<int>> types;
};

std::vector<TableRows> readRows(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<TableRows> tables;
    for (const QString& table : Tables) {
        TableRows& rows = tables.emplace_back();
        rows.table = table;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM " + table).toUtf8().constData(), -1, &statement, nullptr);
        rows.columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            auto& row = rows.rows.emplace_back();
            auto& types = rows.types.emplace_back();
            for (int c = 0; c < rows.columns; ++c) {
                types.push_back(sqlite3_column_type(statement, c));
                const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, c));
                row.push_back(types.back() == SQLITE_NULL ? QByteArray()
                                                          : QByteArray(data, sqlite3_column_bytes(statement, c)));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return tables;
}

// The local limit: the same rows into the same schema with the settings of the archive's writer,
// one prepared insert per row, one transaction.
double bareInserts(const QString& path, const std::vector<TableRows>& tables)
{
    {
        QString error;
        ArchiveDatabase::open(path, &error);  // the schema, not timed
    }
    const QByteArray settings =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-" + QByteArray::number(WriterCacheKiB);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, settings.constData(), nullptr, nullptr, nullptr);
    QElapsedTimer clock;
    clock.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const TableRows& rows : tables) {
        QByteArray sql = "INSERT INTO " + rows.table.toUtf8() + " VALUES (?";
        for (int c = 1; c < rows.columns; ++c)
            sql += ",?";
        sql += ")";
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        for (size_t r = 0; r < rows.rows.size(); ++r) {
            for (int c = 0; c < rows.columns; ++c) {
                const QByteArray& value = rows.rows[r][size_t(c)];
                switch (rows.types[r][size_t(c)]) {
                case SQLITE_NULL: sqlite3_bind_null(statement, c + 1); break;
                case SQLITE_INTEGER: sqlite3_bind_int64(statement, c + 1, value.toLongLong()); break;
                case SQLITE_FLOAT: sqlite3_bind_double(statement, c + 1, value.toDouble()); break;
                default: sqlite3_bind_blob(statement, c + 1, value.constData(), int(value.size()), SQLITE_STATIC);
                }
            }
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double elapsed = seconds(clock);
    sqlite3_close(db);
    return elapsed;
}

void SqliteImport(benchmark::State& state)
{
    QTemporaryDir dir;
    const int frames = int(state.range(0));
    const QString log = writeNightLog(dir.filePath("night.kss"), frames, 1);
    for (auto _ : state) {
        const QString archive = dir.filePath("archive.sqlite");
        QElapsedTimer clock;
        clock.start();
        const ImportReport first = importLogs(archive, "OK1TVR", PassGapMs, {log});
        const double importSeconds = seconds(clock);
        clock.restart();
        importLogs(archive, "OK1TVR", PassGapMs, {log});
        const double reimportSeconds = seconds(clock);
        const qint64 bytes = fileBytes(archive);
        const double bareSeconds = bareInserts(dir.filePath("bare.sqlite"), readRows(archive));
        state.SetIterationTime(importSeconds);
        state.counters["import_s"] = importSeconds;
        state.counters["bare_s"] = bareSeconds;
        state.counters["x_bare_inserts"] = bareSeconds / importSeconds;
        state.counters["reimport_per_import"] = reimportSeconds / importSeconds;
        state.counters["size_per_log"] = double(bytes) / double(QFileInfo(log).size());
        state.counters["failures"] = double(first.failures.size());
        for (const char* name : {"archive.sqlite", "archive.sqlite-wal", "archive.sqlite-shm", "bare.sqlite",
                                 "bare.sqlite-wal", "bare.sqlite-shm"})
            QFile::remove(dir.filePath(QLatin1String(name)));
    }
}
BENCHMARK(SqliteImport)->Arg(1000000)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void PostgresImport(benchmark::State& state)
{
    const QString server = qEnvironmentVariable("TUVRAK_BENCH_POSTGRES");
    if (server.isEmpty()) {
        state.SkipWithError("TUVRAK_BENCH_POSTGRES names no server");
        return;
    }
    QTemporaryDir dir;
    const QString log = writeNightLog(dir.filePath("night.kss"), int(state.range(0)), 1);
    for (auto _ : state) {
        psql("postgres", "DROP DATABASE IF EXISTS imported");
        psql("postgres", "DROP DATABASE IF EXISTS copied");
        psql("postgres", "CREATE DATABASE imported");
        psql("postgres", "CREATE DATABASE copied");
        QElapsedTimer clock;
        clock.start();
        importLogs(server + "/imported", "OK1TVR", PassGapMs, {log});
        const double importSeconds = seconds(clock);
        // The same rows as CSV files, then \copy into the same schema.
        QStringList copyIn;
        for (const QString& table : Tables) {
            const QString csv = dir.filePath(table + ".csv");
            psql("imported", QStringLiteral("\\copy %1 TO '%2' CSV").arg(table, csv));
            copyIn << QStringLiteral("\\copy %1 FROM '%2' CSV").arg(table, csv);
        }
        {
            QString error;
            ArchiveDatabase::open(server + "/copied", &error);
        }
        QFile script(dir.filePath("copy.sql"));
        script.open(QIODevice::WriteOnly);
        script.write(copyIn.join('\n').toUtf8() + '\n');
        script.close();
        clock.restart();
        QProcess::execute("psql", {"-q", "-1", "-v", "ON_ERROR_STOP=1", "-d", "copied", "-f", script.fileName()});
        const double copySeconds = seconds(clock);
        state.SetIterationTime(importSeconds);
        state.counters["import_s"] = importSeconds;
        state.counters["copy_s"] = copySeconds;
        state.counters["x_psql_copy"] = copySeconds / importSeconds;
    }
}
BENCHMARK(PostgresImport)->Arg(1000000)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Ten million frames, a stamp before every tenth: made once and kept beside the other runs' files.
ArchiveReader& tenMillionFrames()
{
    static std::unique_ptr<ArchiveReader> reader = [] {
        const QString folder = QDir::tempPath() + "/tuvrak-archive-bench";
        QDir().mkpath(folder);
        const QString archive = folder + "/ten-million.sqlite";
        if (!QFileInfo::exists(archive)) {
            const QString log = writeNightLog(folder + "/ten-million.kss", 10000000, 10);
            importLogs(archive + ".part", "OK1TVR", PassGapMs, {log});
            QFile::rename(archive + ".part", archive);
            QFile::remove(log);
        }
        QString error;
        return ArchiveReader::open(archive, &error);
    }();
    return *reader;
}

// 1000 columns of ranges from the whole archive down to one hour, anywhere in it. The log's text
// stamps give the time of day of its frames' clock on one date, so by reception time the ten million
// frames crowd into one day (115 a second), and by satellite clock they span three years.
void ColumnsOfTenMillionFrames(benchmark::State& state)
{
    ArchiveReader& reader = tenMillionFrames();
    const TimeBase base = state.range(1) ? TimeBase::SatelliteClock : TimeBase::Reception;
    const auto extent = reader.timeExtent(base);
    if (!extent) {
        state.SkipWithError("no archive");
        return;
    }
    const qint64 whole = extent->second - extent->first + 1;
    const qint64 span = state.range(0) == 0 ? whole : std::min<qint64>(whole, state.range(0) * 1000);
    std::mt19937_64 random(7);
    qint64 frames = 0;
    for (auto _ : state) {
        const qint64 from = extent->first + qint64(random() % quint64(whole - span + 1));
        const auto columns = reader.columns(VoltageChannel, base, from, from + span, 1000);
        for (const auto& column : columns)
            frames += column.frames;
    }
    state.counters["frames_per_query"] = double(frames) / double(state.iterations());
    state.counters["frames_archived"] = double(reader.frameCount());
}
BENCHMARK(ColumnsOfTenMillionFrames)
    ->ArgsProduct({{0, 10000000, 1000000, 250000, 86400, 3600}, {0, 1}})
    ->ArgNames({"span_s", "clock"})
    ->Unit(benchmark::kMillisecond);
}  // namespace
