#include "output/atomic_file.h"

#include "output/output_texts.h"

#include <QSaveFile>

namespace tuvrak {

namespace {
QString reasonOf(const QSaveFile& file)
{
    return file.error() != QFileDevice::NoError ? file.errorString() : outputtexts::incompleteWrite();
}
}  // namespace

WriteOutcome writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writeContent)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, reasonOf(file)};
    // Flushing here keeps the reason of a late failure (a full disk); commit() would lose it.
    if (!writeContent(file) || !file.flush()) {
        // A write the disk cut short names no reason ("Unknown error"); as in writeAll, writing the
        // rest lets the system name it.
        file.flush();
        const QString reason = reasonOf(file);
        file.cancelWriting();
        return {false, reason};
    }
    if (!file.commit())
        return {false, reasonOf(file)};
    return {};
}

}  // namespace tuvrak
