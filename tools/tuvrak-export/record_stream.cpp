#include "record_stream.h"

#include "output/csv_writer.h"
#include "telemetry/record_table.h"

namespace tuvrak {

RecordStream::RecordStream(std::FILE* out, const RecordTable& table, const ValueText& texts)
    : out_(out)
    , table_(table)
    , texts_(texts)
    , line_(CsvLineMaxBytes, Qt::Uninitialized)
{
}

void RecordStream::writeHeader()
{
    const QByteArray header = csvHeader();
    writeLine(header.constData(), header.size());
}

void RecordStream::writeNewRecords()
{
    if (table_.recordCount() < written_)
        written_ = 0;
    while (written_ < table_.recordCount()) {
        const char* end = writeCsvLine(line_.data(), table_.record(++written_), texts_);
        writeLine(line_.constData(), end - line_.constData());
    }
}

void RecordStream::writeLine(const char* data, qsizetype size)
{
    if (broken_)
        return;
    if (std::fwrite(data, 1, static_cast<size_t>(size), out_) != static_cast<size_t>(size) || std::fflush(out_) != 0) {
        broken_ = true;
        std::fputs("tuvrak-export: the record stream could not be written; the exports still follow\n", stderr);
    }
}

}  // namespace tuvrak
