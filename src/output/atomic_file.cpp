#include "output/atomic_file.h"

#include <QSaveFile>

WriteOutcome writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writeContent)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    if (!writeContent(file)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {false, reason};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {};
}
