/*
 * Saves a grabbed image as a BMP and then hands it to the converter. The outcome's text and flag
 * tell the window what to show.
 */
#include "output/screenshot_save.h"

#include "output/atomic_file.h"
#include "output/converter_launcher.h"
#include "output/export_path.h"
#include "output/output_texts.h"

#include <QImage>

namespace tuvrak {

ScreenshotOutcome saveScreenshot(const QImage& image, const QString& bmpPath, QRgb background,
                                 ConverterLauncher& launcher)
{
    const WriteOutcome saved = writeFileAtomically(bmpPath, [&](QIODevice& out) { return image.save(&out, "BMP"); });
    if (!saved.ok)
        return {outputtexts::notWritten(bmpPath, saved.error), false};
    // A converter that cannot start still leaves the BMP saved. Only the flag makes the window
    // warn.
    if (!launcher.start(converterArguments(bmpPath, background)))
        return {outputtexts::imageSaved(bmpPath), true};
    // The PNG is reported once the converter has started, not once it has finished. It runs
    // detached and deletes the BMP itself.
    return {outputtexts::imageConverted(withExtension(bmpPath, QStringLiteral("png"))), false};
}

}  // namespace tuvrak
