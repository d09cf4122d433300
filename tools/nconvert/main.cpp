// nconvert: turns an image (the screenshot's BMP) into a palette PNG beside it.
#include "convert_options.h"
#include "palette_image.h"

#include "output/atomic_file.h"
#include "output/export_path.h"
#include "settings/version_option.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>

#include <cstdio>

using namespace tuvrak;

namespace {
// These values are the process exit status that the help text promises.
enum ExitCode { Converted = 0, ConversionFailed = 1, BadArguments = 2 };

// Prefixes the tool's name, writes to standard error and hands back the code, so callers can
// return fail(...) directly.
int fail(ExitCode code, const QString& message)
{
    std::fprintf(stderr, "nconvert: %s\n", qUtf8Printable(message));
    return code;
}

// The steps run in order: read, reduce to a palette, write the PNG, only then delete the source,
// then report.
int convert(const ConvertOptions& options)
{
    QImageReader reader(options.input);
    // A null image means unreadable, and the reader's errorString gives the reason.
    const QImage image = reader.read();
    if (image.isNull())
        return fail(ConversionFailed,
                    QStringLiteral("%1 could not be read: %2").arg(options.input, reader.errorString()));

    // The output sits beside the input; for an input already ending in .png it is the same file,
    // which is why isSameFile guards the deletion.
    const QString output = withExtension(options.input, QStringLiteral("png"));
    const QImage palette = toPaletteImage(image, options.colors, options.transparent);
    // The writer gets a callback that saves the palette image into the device it is given; its
    // bool becomes the outcome.
    const WriteOutcome written = writeFileAtomically(output, [&](QIODevice& out) { return palette.save(&out, "PNG"); });
    if (!written.ok)
        return fail(ConversionFailed, QStringLiteral("%1 could not be written: %2").arg(output, written.error));

    // The source goes only once the PNG is complete, and never when the PNG took its place.
    if (options.deleteSource && !isSameFile(options.input, output) && !QFile::remove(options.input))
        return fail(ConversionFailed, QStringLiteral("%1 could not be deleted").arg(options.input));
    // Printed only after a requested deletion has succeeded, so "OK" covers every step asked for.
    if (!options.quiet)
        std::printf("Conversion of %s into %s OK\n", qUtf8Printable(options.input), qUtf8Printable(output));
    return Converted;
}

// Shared by the help text and by argument errors.
const QString usage = QStringLiteral("usage: nconvert -out png [-transpcolor R G B] [-colors N] [-quiet] [-D] INPUT\n"
                                     "       nconvert --version | --help\n");

const QString help =
    usage
    + QStringLiteral(
        "Turns the image INPUT (a BMP, or any image Qt reads) into a PNG with a palette beside it:\n"
        "INPUT with the extension .png, replaced whole or not at all.\n"
        "\n"
        "  -out png           the output format; only png\n"
        "  -transpcolor R G B this colour (0 to 255 each) becomes fully transparent\n"
        "  -colors N          at most N colours, 2 to 256 (default 256): the most used ones\n"
        "  -quiet             no line on standard output\n"
        "  -D                 delete INPUT once the PNG is complete\n"
        "\n"
        "Exit status: 0 converted, 1 the image could not be read, written or deleted, 2 bad arguments.\n"
        "Example: nconvert -out png -transpcolor 240 240 240 -colors 256 -quiet -D /home/me/Pictures/pass.bmp\n");
}  // namespace

int main(int argc, char** argv)
{
    // Both are checked on the raw argv before any application object is built, and both exit with
    // status 0.
    if (printVersionIfAsked("nconvert", argc, argv))
        return Converted;
    if (printHelpIfAsked(help, argc, argv))
        return Converted;
    // Images that draw text (SVG) need fonts, which only a QGuiApplication has; nconvert shows
    // nothing, so it needs no display either.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // mid(1) drops the program name, which parseConvertOptions expects to be absent.
    const ParsedOptions parsed = parseConvertOptions(app.arguments().mid(1));
    if (!parsed.options)
        return fail(BadArguments, parsed.error + QLatin1Char('\n') + usage.trimmed());
    return convert(*parsed.options);
}
