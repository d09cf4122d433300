#pragma once

#include <QString>

namespace tuvrak {

// Decodes the bytes of every archived frame again (after a calibration or a layout fix) and brings
// the values, the pre-aggregated levels and the passes' min/max up to date, in one transaction.
// False with the reason in *error.
bool rebuildArchive(const QString& location, QString* error);

}  // namespace tuvrak
