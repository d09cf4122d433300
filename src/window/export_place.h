#pragma once

#include "output/export_commands.h"

#include <functional>

class QWidget;

namespace tuvrak {

class FileChooser;

// Writes an export beside its log (write with an empty path); when that fails (a read-only share,
// another user's folder) asks where to save it instead, starting in the user's documents folder
// with the proposed name, and writes it there. A cancelled dialog leaves the first failure.
ExportResult exportOrAskWhere(const std::function<ExportResult(const QString& outputPath)>& write, FileChooser& chooser,
                              QWidget* parent);

}  // namespace tuvrak
