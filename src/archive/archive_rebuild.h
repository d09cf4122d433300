#pragma once

#include <QString>

namespace tuvrak {

// Decodes the bytes of every archived frame again (after a calibration or a layout fix) and brings
// the values, the pre-aggregated levels and the passes' min/max up to date, in one transaction,
// reading framesPerPage frames at a time: memory stays that of a page however large the archive.
// False with the reason in *error.
bool rebuildArchive(const QString& location, QString* error, int framesPerPage = 20000);

}  // namespace tuvrak
