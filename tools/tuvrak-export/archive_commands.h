#pragma once

#include <QStringList>

#include <optional>

namespace tuvrak {

// The archive's commands of the exporter (--import, --rebuild, --passes, --export); nullopt when
// the arguments ask for none of them. The result is the program's exit status.
std::optional<int> runArchiveCommand(const QStringList& arguments, const QString& programFolder);

// True, once standard error says why, when station cannot name a station in the archive.
bool refusedStation(const QString& station);

}  // namespace tuvrak
