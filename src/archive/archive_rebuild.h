#pragma once

#include <QString>

namespace tuvrak {

class ArchiveDatabase;

// Counts the passes' frames and min/max and the pre-aggregated levels again from the receptions,
// inside the caller's write transaction; a pass left without receptions goes. False with the reason.
bool aggregateArchiveAgain(ArchiveDatabase& archive, QString* error);

// Decodes the bytes of every archived frame again (after a calibration or a layout fix) and brings
// the values, the pre-aggregated levels and the passes' min/max up to date, in one transaction.
// False with the reason in *error.
bool rebuildArchive(const QString& location, QString* error);

}  // namespace tuvrak
