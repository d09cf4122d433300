#pragma once

#include <QString>

namespace tuvrak {

class ArchiveDatabase;

// Frames read and decoded at a time: memory stays that of a page however large the archive.
inline constexpr int DefaultFramesPerPage = 20000;

// Decodes the bytes of every archived frame again (after a calibration or a layout fix) and brings
// the values, the pre-aggregated levels and the passes up to date, in one transaction, reading
// framesPerPage frames at a time. False with the reason in *error.
bool rebuildArchive(const QString& location, QString* error, int framesPerPage = DefaultFramesPerPage);

// The same inside the caller's write transaction, after receptions changed (an upgrade, a merged
// station, a forgotten import): a pass keeps the times of its receptions, one left without any goes;
// what the network compares is counted again.
bool aggregateArchiveAgain(ArchiveDatabase& archive, QString* error);

}  // namespace tuvrak
