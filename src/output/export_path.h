#pragma once

#include <QString>

namespace tuvrak {

// The path with its file name's extension (from the name's last ".") replaced by the given one,
// or the extension appended to a name without "."; a "." in a folder name never counts.
// extension comes without its dot: withExtension("/logs/pass.kss", "csv") == "/logs/pass.csv".
QString withExtension(const QString& path, const QString& extension);

// True when both paths name the same existing file; writing to one would replace the other.
bool isSameFile(const QString& first, const QString& second);

}  // namespace tuvrak
