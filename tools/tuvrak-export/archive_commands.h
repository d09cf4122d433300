#pragma once

#include <QStringList>

#include <memory>
#include <optional>

namespace tuvrak {

// The archive's commands of the exporter (--import, --rebuild, --passes, --export); nullopt when
// the arguments ask for none of them. The result is the program's exit status.
std::optional<int> runArchiveCommand(const QStringList& arguments, const QString& programFolder);

class ArchiveWriter;

// A writer that archives what --kiss or --follow receive under conf.ini's STATION, saying on
// standard error when the archive falls behind and what each session log added; nullptr, said on
// standard error, when STATION cannot name a station.
std::unique_ptr<ArchiveWriter> liveArchiveWriter(const QString& location, const QString& programFolder);

}  // namespace tuvrak
