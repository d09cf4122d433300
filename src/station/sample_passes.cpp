/*
 * Finds the folder where the sample passes are installed and picks one pass in it. Candidate
 * folders are tried in a fixed order and the first one that exists is taken; firstSamplePass then
 * walks that folder's station folders in name order.
 */
#include "station/sample_passes.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace tuvrak {

namespace {
constexpr auto samplesPath = "tuvrak-decoder/samples";
}  // namespace

QString sampleFolderBeside(const QString& programFolder)
{
    // cleanPath folds the "..": a program folder /opt/t/bin gives
    // /opt/t/share/tuvrak-decoder/samples.
    return QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral("../share/")) + QLatin1String(samplesPath));
}

QString sampleFolder(const QString& programFolder, const QStringList& dataFolders)
{
    QStringList candidates{sampleFolderBeside(programFolder)};
    for (const QString& folder : dataFolders)
        candidates << QDir(folder).filePath(QLatin1String(samplesPath));
    for (const QString& samples : std::as_const(candidates)) {
        if (QFileInfo(samples).isDir())
            return QDir::cleanPath(samples);
    }
    return {};
}

QString firstSamplePass(const QString& samples)
{
    if (samples.isEmpty())
        return {};
    const QDir folder(samples);
    // A station folder with no .kss file is passed over; the first one that has any decides.
    for (const QString& station : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir stationFolder(folder.filePath(station));
        const QStringList passes = stationFolder.entryList({QStringLiteral("*.kss")}, QDir::Files, QDir::Name);
        if (!passes.isEmpty())
            return stationFolder.filePath(passes.front());
    }
    return {};
}

}  // namespace tuvrak
