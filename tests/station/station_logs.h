#pragma once

#include "archive/archive_reader.h"

#include "log_builder.h"

#include <QFile>
#include <QFileInfo>

#include <limits>
#include <memory>

// A log of records telemetry frames, each after a text stamp a minute apart.
inline QByteArray stampedLog(int records, int firstCounter)
{
    QByteArray log;
    for (int n = 0; n < records; ++n) {
        log += logbuilder::textStampFrame(1439976000000 + 60000 * (firstCounter + n));
        QByteArray content = logbuilder::telemetryContent(53);
        content[49] = char(firstCounter + n);
        log += logbuilder::kissFrame(content);
    }
    return log;
}

// Adds bytes to the file at path, created when missing; the path.
inline QString appendTo(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// The frames the archive holds under station; -1 while it cannot be read.
inline qint64 archivedFrames(const QString& location, const QString& station)
{
    if (!QFileInfo::exists(location))
        return -1;
    QString error;
    const std::unique_ptr<tuvrak::ArchiveReader> reader = tuvrak::ArchiveReader::open(location, &error);
    if (!reader)
        return -1;
    return qint64(reader->samples(tuvrak::TimeBase::Reception, 0, std::numeric_limits<qint64>::max(), station).size());
}
