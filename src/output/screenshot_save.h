#pragma once

#include <QRgb>
#include <QString>

class QImage;

namespace tuvrak {

class ConverterLauncher;

struct ScreenshotOutcome {
    QString statusText;
    // The converter could not be started: the window shows the message of outputtexts::converterMissing().
    bool converterMissing = false;
};

// Saves the grabbed image as a BMP at bmpPath (replacing an earlier image whole or not at all),
// then starts the converter on it, with the background colour to make transparent. The status
// text says "<bmp> saved", "<png> converted and saved", or that the image could not be written.
ScreenshotOutcome saveScreenshot(const QImage& image, const QString& bmpPath, QRgb background,
                                 ConverterLauncher& launcher);

}  // namespace tuvrak
