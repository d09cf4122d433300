#pragma once

// What the archive benchmarks share: their logs and psql.
#include "log_builder.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

// nightLog(frames, framesPerStamp) at path, written unless a run before left it there.
inline QString writeNightLog(const QString& path, int frames, int framesPerStamp)
{
    if (QFileInfo::exists(path))
        return path;
    QFile file(path + QStringLiteral(".part"));
    if (file.open(QIODevice::WriteOnly) && file.write(logbuilder::nightLog(frames, framesPerStamp).bytes) > 0
        && file.flush())
        file.rename(path);
    return path;
}

// psql with the server of TUVRAK_BENCH_POSTGRES (PG* variables in the environment) on database.
inline bool psql(const QString& database, const QString& command)
{
    return QProcess::execute(QStringLiteral("psql"), {"-q", "-v", "ON_ERROR_STOP=1", "-d", database, "-c", command})
        == 0;
}
