// CSV export of a million records, to memory and to a file, against one QFile::write of the same
// bytes prepared beforehand.
#include "output/csv_writer.h"
#include "output/export_commands.h"
#include "telemetry/record_table.h"
#include "telemetry/value_text.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

using namespace tuvrak;

namespace {
constexpr int recordCount = 1'000'000;

// A pass's values: rising times, a battery near 7.4 V, temperatures around zero, a wrapping counter.
const RecordTable& table()
{
    static const RecordTable records = [] {
        RecordTable t;
        std::mt19937 random(42);
        std::uniform_real_distribution<double> noise(-1.0, 1.0);
        for (int n = 0; n < recordCount; ++n) {
            t.append(0).channelValue = {1439976000.0 + 10.0 * n, 7.4 + 0.3 * noise(random),
                                        -277.746 + 300 * (0.9 + 0.1 * noise(random)), double(n % 256)};
        }
        return t;
    }();
    return records;
}

const ValueText& texts()
{
    static const ValueText valueTexts(QLocale(QLocale::German, QLocale::Germany));
    return valueTexts;
}

const QByteArray& preparedCsv()
{
    static const QByteArray bytes = [] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        writeCsv(buffer, table(), texts());
        return buffer.data();
    }();
    return bytes;
}

QString scratchFile()
{
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("bench.csv"));
}

void BM_CsvToBuffer(benchmark::State& state)
{
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!writeCsv(buffer, table(), texts()))
            state.SkipWithError("write failed");
        benchmark::DoNotOptimize(buffer.data().data());
    }
    state.SetBytesProcessed(state.iterations() * preparedCsv().size());
}

void BM_CsvToFile(benchmark::State& state)
{
    for (auto _ : state) {
        QFile file(scratchFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !writeCsv(file, table(), texts()))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * preparedCsv().size());
}

// The yardstick: the same bytes, already made, handed to the file in one write.
void BM_PreparedBytesToFile(benchmark::State& state)
{
    const QByteArray& bytes = preparedCsv();
    for (auto _ : state) {
        QFile file(scratchFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The whole menu command: QSaveFile, which also waits for the disk before it renames.
void BM_WriteCSVFileCommand(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("pass.kss"));
    for (auto _ : state) {
        const ExportResult result = writeCsvFile(log, table(), texts());
        if (!result.ok)
            state.SkipWithError(qPrintable(result.statusText));
    }
    state.SetBytesProcessed(state.iterations() * preparedCsv().size());
}
}  // namespace

BENCHMARK(BM_CsvToBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CsvToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreparedBytesToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteCSVFileCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
