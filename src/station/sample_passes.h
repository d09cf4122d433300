#pragma once

#include <QString>
#include <QStringList>

namespace tuvrak {

// Where an installation puts the sample passes: share/tuvrak-decoder/samples beside the program's
// bin folder, whether or not it exists.
QString sampleFolderBeside(const QString& programFolder);

// The sample passes installed with the program in share/tuvrak-decoder/samples: the one beside the
// program's bin folder (the installed tree the program runs from) first, then those in dataFolders
// (the system's data folders, e.g. /usr/local/share and /usr/share). Empty when none exists.
QString sampleFolder(const QString& programFolder, const QStringList& dataFolders);

// The first pass by name in the first station's folder of samples (samples/<station>/*.kss); empty
// when the folder holds none.
QString firstSamplePass(const QString& samples);

}  // namespace tuvrak
