#pragma once

#include "archive/archive_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace tuvrak::stationtexts {

// The station cannot be named in the archive: what is received is not archived.
inline QString notArchived(const QString& reason)
{
    return QCoreApplication::translate("Station", "%1; what is received is not archived").arg(reason);
}

// A reception's status text with another beside it: why the archive does not take what it receives,
// what the SiDS server was sent.
inline QString withBeside(const QString& text, const QString& beside)
{
    return beside.isEmpty() ? text : text + QStringLiteral(" \u2014 ") + beside;
}

// A log decoded or imported, and how far.
inline QString loadProgress(const QString& path, int percent)
{
    return QStringLiteral("%1: %2 % decoded").arg(path).arg(percent);
}
inline QString loadCancelled(const QString& path, int records)
{
    return QStringLiteral("%1: load cancelled after %2 records").arg(path).arg(records);
}

// What each log of an import added and held besides frames, then what failed or where a cancel stopped.
inline QString importEnd(const ImportReport& report)
{
    QStringList texts = report.archived + report.stray + report.failures;
    if (report.cancelled) {
        texts.append(QCoreApplication::translate("Station", "%1: import cancelled")
                         .arg(QDir::toNativeSeparators(report.stoppedAt)));
    }
    return texts.join(QStringLiteral("; "));
}

}  // namespace tuvrak::stationtexts
