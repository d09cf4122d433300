/*
 * Shared setup for the archive tests: a ten-minute pass gap, the voltage scale the expectations
 * use, and a ten-frame pass log. It also runs an import on a thread of its own. The fixture writes
 * logs into the temporary archive's folder, imports them, and queries the result through a reader
 * or SQL counts.
 */
#pragma once

#include "archive/archive_database.h"
#include "archive/archive_import.h"
#include "archive/archive_reader.h"
#include "archive_frames.h"
#include "log_builder.h"
#include "test_archive.h"

#include <QFile>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

namespace archivetest {

using namespace tuvrak;
using namespace logbuilder;

inline constexpr qint64 PassGapMs = 10 * 60 * 1000;
// Raw 1400 gives 4.083 and raw 1409 gives 4.1091.
inline double volts(quint16 raw)
{
    return raw * 0.0029 + 0.023;
}

// A pass of ten frames a minute apart: clock frames and one without the clock.
inline QByteArray passLog(qint64 startMs, quint32 clock, qint64 stampShiftMs = 0)
{
    // Frame i is stamped i minutes (plus the shift) after startMs, with a clock i × 60 s on and
    // raw voltage 1400 + i. Frame 4 has no clock. The log spans 9 minutes.
    QByteArray log;
    for (int i = 0; i < 10; ++i) {
        log += textStampFrame(startMs + i * 60000 + stampShiftMs);
        log += i == 4 ? plainFrame(quint16(1400 + i)) : clockFrame(clock + quint32(i * 60), quint16(1400 + i));
    }
    return log;
}

// Runs an import on a thread of its own, as another station's program would.
class ImportThread {
public:
    // The member report is declared before thread_, so it exists before the thread starts in the
    // constructor body. Read it only after wait().
    ImportThread(const QString& location, const QString& station, const QStringList& logs,
                 const ImportOptions& options = {})
        : thread_(QThread::create([=, this] { report = importLogs(location, station, PassGapMs, logs, {}, options); }))
    {
        thread_->start();
    }
    // Waiting here keeps a test that stops early from destroying a running thread.
    ~ImportThread() { wait(); }
    void wait() { thread_->wait(); }
    ImportReport report;

private:
    std::unique_ptr<QThread> thread_;
};

class Archive : public ::testing::Test {
protected:
    QString writeLog(const QString& name, const QByteArray& bytes)
    {
        QFile file(archive.dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    ImportReport import(const QString& station, const QStringList& logs)
    {
        return importLogs(archive.location, station, PassGapMs, logs);
    }
    std::unique_ptr<ArchiveReader> reader()
    {
        QString error;
        auto opened = ArchiveReader::open(archive.location, &error);
        EXPECT_TRUE(opened) << error.toStdString();
        return opened;
    }
    qint64 count(const QString& sql)
    {
        QString error;
        auto db = ArchiveDatabase::open(archive.location, &error);
        QSqlQuery query(db->db());
        // Opens a connection of its own on each call. Returns -1 when the query fails or returns
        // no row.
        return query.exec(sql) && query.next() ? query.value(0).toLongLong() : -1;
    }
    qint64 receptions() { return count(QStringLiteral("SELECT count(*) FROM receptions")); }

    TestArchive archive;
};

}  // namespace archivetest
