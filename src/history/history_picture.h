#pragma once

#include "output/atomic_file.h"

#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace tuvrak {

// Writes what paint draws on a canvas of that size as a picture: SVG when the path ends in .svg,
// PNG otherwise; the file is replaced only once the picture is whole.
WriteOutcome writeHistoryPicture(const QString& path, QSize size, const QString& title,
                                 const std::function<void(QPainter&)>& paint);

}  // namespace tuvrak
