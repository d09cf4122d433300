#pragma once

#include <QRgb>
#include <QString>
#include <QStringList>

namespace tuvrak {

// Starts the PNG converter on a saved BMP without waiting for it; the screenshot's seam to the
// outside program, so tests can see the start or refuse it.
class ConverterLauncher {
public:
    virtual ~ConverterLauncher() = default;
    // False when the converter could not be started.
    virtual bool start(const QStringList& arguments) = 0;
};

inline constexpr auto ConverterName = "nconvert";

// The converter's options for a BMP: PNG with the given colour transparent, a palette of 256
// colours, no console output, and the BMP deleted after the conversion.
QStringList converterArguments(const QString& bmpPath, QRgb transparent);

}  // namespace tuvrak
