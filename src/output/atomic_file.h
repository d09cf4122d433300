#pragma once

#include <QString>

#include <functional>

class QIODevice;

namespace tuvrak {

struct WriteOutcome {
    bool ok = true;
    QString error;  // the reason, when not ok
};

// Writes a file through QSaveFile: the file at path is replaced only once writeContent has
// succeeded and everything has reached the disk; otherwise an earlier file stays whole.
WriteOutcome writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writeContent);

}  // namespace tuvrak
