#pragma once

#include <QString>

namespace tuvrak {

// Where the screenshot of the current log goes, or why none is saved.
struct ImagePathChoice {
    QString path;  // the BMP path, when allowed
    QString refusal;  // the status text otherwise

    bool allowed() const { return refusal.isEmpty(); }
};

// The log's file name with every "tuvrak-" removed and its extension replaced by ".bmp", inside
// imageFolder. Refused before any load ("no input file") and when the image would replace the log.
ImagePathChoice screenshotImagePath(const QString& currentLogPath, const QString& imageFolder);

}  // namespace tuvrak
